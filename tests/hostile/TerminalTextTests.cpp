// What goes to a terminal carries no escape sequence a hostile table name
// could hold, in any format; line ends, tabs and the text itself stay.
#include <gtest/gtest.h>

#include "output/TerminalText.h"

namespace morvane::hostile {
namespace {

TEST(TerminalText, ControlCharactersOfEveryKindAreReplaced) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string In, Out;
    } cases[] = {
        {"_Reference1\x1b]0;title\x07,42\r\n", "_Reference1" + r + "]0;title" + r + ",42\r\n"},
        {"a\x1b[2Jb", "a" + r + "[2Jb"},
        {"\"x\tb\"\n", "\"x\tb\"\n"},              // tab-separated CSV, line ends
        {"over\rwrite\n", "over" + r + "write\n"}, // a lone carriage return
        {"csi\xC2\x9B"
         "31m",
         "csi" + r + "31m"}, // C1 CSI as UTF-8
        {"del\x7F", "del" + r},
        {"Справочник.Номенклатура ÀÿĀ€", "Справочник.Номенклатура ÀÿĀ€"}, // C2 A0.. and the rest stay
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
        {"end\xC2", "end\xC2"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.In), c.Out) << c.In;
}

} // namespace
} // namespace morvane::hostile
