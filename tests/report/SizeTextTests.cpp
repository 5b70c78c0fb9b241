// Sizes in binary units and durations, as the progress line and the hints
// show them.
#include <gtest/gtest.h>

#include "SizeText.h"

using namespace morvane;

TEST(SizeText, BinaryUnitsWithOneDecimal) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 байт"},           {1023, "1023 байт"},        {1024, "1,0 КиБ"},          {1536, "1,5 КиБ"},
        {111182, "108,6 КиБ"},   {1048575, "1,0 МиБ"}, // rounds up into the next unit, never "1024,0 КиБ"
        {1241067, "1,2 МиБ"},    {4251713536ull, "4,0 ГиБ"}, {6000000000ull, "5,6 ГиБ"}, {100ull << 30, "100,0 ГиБ"},
        {3ull << 40, "3,0 ТиБ"}, {UINT64_MAX, "16,0 ЭиБ"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatBinarySize(bytes), text) << bytes;
}

TEST(SizeText, Durations) {
    EXPECT_EQ(FormatDuration(0), "0:00");
    EXPECT_EQ(FormatDuration(7), "0:07");
    EXPECT_EQ(FormatDuration(750), "12:30");
    EXPECT_EQ(FormatDuration(3723), "1:02:03");
}
