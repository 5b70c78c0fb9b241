#include <gtest/gtest.h>

#include "meta/ConfigText.h"

namespace morvane {
namespace {

struct TextCase {
    const char* what;
    std::string bytes;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class ConfigTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConfigTextCases, Decodes) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ConfigTextFromUtf8(c.bytes), c.text) << c.what;
}

// Malformed input gets one mark per sequence that could still have become a character: E2 82 at
// the end gives one, but 80 cannot follow E0, so E0 80 AF gives three. Literals are split after
// some escapes because a following b would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Utf8, ConfigTextCases,
    ::testing::Values(
        TextCase{"byte-order mark becomes one question mark", "\xEF\xBB\xBF{1}", "?{1}"},
        TextCase{"a mark in the middle too",
                 "a\xEF\xBB\xBF"
                 "b",
                 "a?b"},
        TextCase{"Cyrillic kept", "{\"Справочники\"}", "{\"Справочники\"}"},
        TextCase{"characters outside Windows-1251 kept", "\xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD",
                 "\xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD"},
        TextCase{"stray continuation byte",
                 "a\x80"
                 "b",
                 "a?b"},
        TextCase{"lead byte without its continuation",
                 "a\xD0"
                 "b",
                 "a?b"},
        TextCase{"truncated at the end: one mark for the run", "a\xE2\x82", "a?"},
        TextCase{"overlong form of '/'", "\xC0\xAF", "??"}, TextCase{"overlong three-byte form", "\xE0\x80\xAF", "???"},
        TextCase{"surrogate code point", "\xED\xA0\x80", "???"},
        TextCase{"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"}, TextCase{"byte never used in UTF-8", "\xFF\xFE", "??"},
        TextCase{"NUL passes through", std::string("a\0b", 3), std::string("a\0b", 3)}, TextCase{"empty", "", ""}));

TEST(ConfigText, SpanOverloadMatchesTextOverload) {
    const std::vector<std::uint8_t> bytes = {0xEF, 0xBB, 0xBF, '{', 0xD0, 0x90, '}', 0xC3};
    EXPECT_EQ(ConfigTextFromUtf8(bytes), "?{\xD0\x90}?");
}

} // namespace
} // namespace morvane
