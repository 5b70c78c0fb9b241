/*
 * Checks decoding, counting, repairing and re-encoding of UTF-8 against one table of good and
 * broken input, and the conversion to UTF-16. The functions are held to the same answer for a
 * case, so a length always agrees with the text decoded.
 */
#include <gtest/gtest.h>

#include "Utf8.h"

namespace morvane {
namespace {

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    struct Case { const char* name; std::string in; std::u32string out; };
    // A broken sequence gives one U+FFFD for each of its bytes: "\xE2\x82" gives two, the encoded
    // surrogate three. Literals are split before "a" because a hex escape would take it as another
    // digit. The NUL case passes a length, as the constructor would stop at the NUL.
    const Case cases[] = {
        {"ascii and cyrillic", "aЖ", U"aЖ"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"lone continuation", "\x80" "a", U"\uFFFDa"},
        {"cut short at end", "a\xD0", U"a\uFFFD"},
        {"cut short mid-text", "\xE2\x82" "a", U"\uFFFD\uFFFDa"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bad lead", "\xFF", U"\uFFFD"},
        {"nul kept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.name;
        EXPECT_EQ(Utf8Length(c.in), c.out.size()) << c.name;
        // Re-encoding what was decoded gives the valid form, which is stable.
        std::string valid;
        for (char32_t cp : c.out) AppendUtf8(valid, cp);
        EXPECT_EQ(ValidUtf8(c.in), valid) << c.name;
        EXPECT_EQ(ValidUtf8(valid), valid) << c.name;
    }
}

TEST(Utf8, Utf16UsesSurrogatePairs) {
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(ToUtf16("Ж\xF0\x9F\x98\x80"), (std::u16string{0x0416, 0xD83D, 0xDE00}));
}

} // namespace
} // namespace morvane
