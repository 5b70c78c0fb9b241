// Sizes in binary units and durations, as the progress line and the hints
// show them.
#include <gtest/gtest.h>

#include "render/SizeText.h"

using namespace morvane;

TEST(SizeText, BinaryUnitsWithOneDecimal) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 байт"},          {1023, "1023 байт"},       {1024, "1,0 КБ"},          {1536, "1,5 КБ"},
        {111182, "108,6 КБ"},   {1048575, "1,0 МБ"}, // rounds up into the next unit, never "1024,0 КБ"
        {1241067, "1,2 МБ"},    {4251713536ull, "4,0 ГБ"}, {6000000000ull, "5,6 ГБ"}, {100ull << 30, "100,0 ГБ"},
        {3ull << 40, "3,0 ТБ"}, {UINT64_MAX, "16,0 ЭБ"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatBinarySize(bytes), text) << bytes;
}

TEST(SizeText, Durations) {
    EXPECT_EQ(FormatDuration(0), "0:00");
    EXPECT_EQ(FormatDuration(7), "0:07");
    EXPECT_EQ(FormatDuration(750), "12:30");
    EXPECT_EQ(FormatDuration(3723), "1:02:03");
}
