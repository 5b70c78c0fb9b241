// Numbers in square brackets, as the messages quote them, and indexed names.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "lowlevel/Bracketed.h"

using namespace morvane;

namespace {

// The values sit on both sides of 2^32 and at the top of the range, since cutting to 32 bits would
// turn 4294967296 into [0].
TEST(Bracketed, WholeNumberInBrackets) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "[0]"},
        {7, "[7]"},
        {4294967295u, "[4294967295]"},
        {4294967296u, "[4294967296]"}, // past 32 bits: no wrap
        {std::numeric_limits<uint64_t>::max(), "[18446744073709551615]"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(Bracketed(n), text) << n;
    EXPECT_EQ("Страница " + Bracketed(12) + " занята дважды", "Страница [12] занята дважды");
}

TEST(Bracketed, NameWithIndex) {
    EXPECT_EQ(Indexed("tables", 0), "tables[0]");
    // This index is past 32 bits too, and has to keep all its digits.
    EXPECT_EQ(Indexed("rows", 1234567890123u), "rows[1234567890123]");
    EXPECT_EQ(Indexed("таблицы", 3), "таблицы[3]");
    // An empty name leaves just the index in its brackets.
    EXPECT_EQ(Indexed("", 5), "[5]");
}

} // namespace
