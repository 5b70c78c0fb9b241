// Walking UTF-8 that may be damaged: what one character is under each rule,
// what a broken sequence costs, character boundaries, and the decoders.
#include <gtest/gtest.h>

#include <vector>

#include "lowlevel/Utf8.h"

namespace morvane {
namespace {

// Feeds hand-written byte sequences, valid and damaged, to the UTF-8 helpers and compares the
// results with literal expectations. Tables of cases drive the loops, and the text after each
// assertion says which row failed. The decoders are checked on whole strings; the other helpers
// answer for one position: the character there, the length of a broken prefix, the next or the
// last boundary. These answers differ on purpose for the same damaged bytes, so an expected value
// belongs to one helper and can't be carried over to another.
TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::string in;
        // Each byte of a broken sequence gives its own U+FFFD: E2 82 before "a" decodes to two of
        // them, although Utf8SubpartLength counts the same two bytes as one prefix.
        std::u32string out;
    };
    const Case cases[] = {
        {"ascii and cyrillic", "aЖ", U"aЖ"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"lone continuation",
         "\x80"
         "a",
         U"\uFFFDa"},
        {"cut short at end", "a\xD0", U"a\uFFFD"},
        {"cut short mid-text",
         "\xE2\x82"
         "a",
         U"\uFFFD\uFFFDa"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bad lead", "\xFF", U"\uFFFD"},
        {"nul kept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"empty", "", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.name;
        // Replacements count as characters, so "a" followed by a lone D0 has length 2, the size of
        // the decoded string.
        EXPECT_EQ(Utf8Length(c.in), c.out.size()) << c.name;
        // Re-encoding what was decoded gives the valid form, which is stable.
        std::string valid;
        // U+FFFD itself takes three bytes in UTF-8, so the valid form can be longer than the
        // input: the single byte FF becomes EF BF BD.
        for (char32_t cp : c.out) AppendUtf8(valid, cp);
        EXPECT_EQ(ValidUtf8(c.in), valid) << c.name;
        EXPECT_EQ(ValidUtf8(valid), valid) << c.name;
    }
}

TEST(Utf8, CharacterAtUnderEachRule) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t at;
        // Expected results for the same bytes under the two rules. WellFormed refuses overlong
        // forms, surrogates and codes past U+10FFFF; AnyLead takes them as long as enough
        // continuation bytes follow the lead.
        TUtf8Char wellFormed, anyLead;
    };
    // A refused character still has length 1, so a loop that steps by Length moves on.
    const TUtf8Char bad{0, 1, false}; // Code is set to the byte below
    // Under AnyLead the code is put together from the payload bits alone. C0 AF gives 0 * 64 + 2F,
    // a slash; F4 90 80 80 gives 0x100000 + 0x10000 = 0x110000; a lead of FF keeps its low three
    // bits, 7 << 18 = 0x1C0000.
    const std::vector<Case> cases = {
        {"ascii", "A", 0, {U'A', 1, true}, {U'A', 1, true}},
        {"nul", std::string(1, '\0'), 0, {0, 1, true}, {0, 1, true}},
        {"cyrillic after ascii", "aЖ", 1, {U'Ж', 2, true}, {U'Ж', 2, true}},
        {"three bytes", "\xE2\x82\xAC", 0, {0x20AC, 3, true}, {0x20AC, 3, true}},
        {"four bytes", "\xF0\x9F\x98\x80", 0, {0x1F600, 4, true}, {0x1F600, 4, true}},
        {"lone continuation",
         "\x80"
         "a",
         0, bad, bad},
        {"cut short at the end", "a\xD0", 1, bad, bad},
        {"three bytes cut short", "\xE2\x82", 0, bad, bad},
        {"ascii where a continuation belongs",
         "\xD0"
         "A",
         0, bad, bad},
        {"overlong two bytes", "\xC0\xAF", 0, bad, {U'/', 2, true}},
        {"overlong three bytes", "\xE0\x80\x80", 0, bad, {0, 3, true}},
        {"surrogate", "\xED\xA0\x80", 0, bad, {0xD800, 3, true}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, bad, {0x110000, 4, true}},
        {"lead F8 with three continuations", "\xF8\x88\x80\x80", 0, bad, {0x8000, 4, true}},
        {"lead FF with three continuations", "\xFF\x80\x80\x80", 0, bad, {0x1C0000, 4, true}},
        {"lead FF alone", "\xFF", 0, bad, bad},
        // Both sides of each limit.
        {"largest overlong two bytes", "\xC1\xBF", 0, bad, {0x7F, 2, true}},
        {"smallest two bytes", "\xC2\x80", 0, {0x80, 2, true}, {0x80, 2, true}},
        {"largest overlong three bytes", "\xE0\x9F\xBF", 0, bad, {0x7FF, 3, true}},
        {"smallest three bytes", "\xE0\xA0\x80", 0, {0x800, 3, true}, {0x800, 3, true}},
        {"last before the surrogates", "\xED\x9F\xBF", 0, {0xD7FF, 3, true}, {0xD7FF, 3, true}},
        {"last surrogate", "\xED\xBF\xBF", 0, bad, {0xDFFF, 3, true}},
        {"first after the surrogates", "\xEE\x80\x80", 0, {0xE000, 3, true}, {0xE000, 3, true}},
        {"largest overlong four bytes", "\xF0\x8F\xBF\xBF", 0, bad, {0xFFFF, 4, true}},
        {"smallest four bytes", "\xF0\x90\x80\x80", 0, {0x10000, 4, true}, {0x10000, 4, true}},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 0, {0x10FFFF, 4, true}, {0x10FFFF, 4, true}},
    };
    for (const Case& c : cases) {
        for (const auto& [rule, want] :
             {std::pair{TUtf8Rule::WellFormed, c.wellFormed}, std::pair{TUtf8Rule::AnyLead, c.anyLead}}) {
            const TUtf8Char got = Utf8CharAt(c.text, c.at, rule);
            // The cast goes through unsigned char because plain char may be signed, and 0x80 would
            // then widen to 0xFFFFFF80 instead of 0x80.
            const char32_t code = want.Valid ? want.Code : static_cast<unsigned char>(c.text[c.at]);
            EXPECT_EQ(got.Valid, want.Valid) << c.name;
            EXPECT_EQ(got.Length, want.Length) << c.name;
            EXPECT_EQ(got.Code, code) << c.name;
        }
    }
}

// For a broken sequence the length is that of the longest start that could still have become a
// valid character. E2 82 before "A" costs 2, but E0 80 80 costs 1, since 80 can't follow E0.
TEST(Utf8, BrokenSequenceCostsItsLongestHopefulPrefix) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length;
    };
    const Case cases[] = {
        {"ascii", "A", 1},
        {"cyrillic", "Ж", 2},
        {"three bytes", "\xE2\x82\xAC", 3},
        {"three bytes cut short at the end", "\xE2\x82", 2},
        {"three bytes cut short mid-text",
         "\xE2\x82"
         "A",
         2},
        {"four bytes cut short", "\xF0\x9F\x98", 3},
        {"overlong two bytes: C0 never leads", "\xC0\xAF", 1},
        {"overlong three bytes: E0 needs A0..BF", "\xE0\x80\x80", 1},
        {"surrogate: ED needs 80..9F", "\xED\xA0\x80", 1},
        {"overlong four bytes: F0 needs 90..BF", "\xF0\x8F\x80\x80", 1},
        {"past U+10FFFF: F4 needs 80..8F", "\xF4\x90\x80\x80", 1},
        {"F5 never leads", "\xF5\x80\x80\x80", 1},
        {"lone continuation", "\x80\x80", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8SubpartLength(c.text, 0), c.length) << c.name;
}

// The length comes from the lead byte alone, with no look at what follows. A continuation byte
// gives 1, and C0 or FF, which no valid text contains, still give 2 and 4. The rows sit on both
// sides of each step, such as BF and C0.
TEST(Utf8, LeadLengthTakenOnTrust) {
    const std::pair<unsigned char, std::size_t> cases[] = {
        {0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xFF, 4},
    };
    // Printed as int, because an unsigned char would come out as a raw character.
    for (const auto& [lead, length] : cases) EXPECT_EQ(Utf8LeadLength(lead), length) << int(lead);
}

TEST(Utf8, BoundariesStepOverContinuationBytes) {
    struct Skip {
        std::string text;
        // Both from and at are byte offsets, while n counts characters: in "aЖb", one step from
        // offset 1 crosses the two bytes of Ж and lands on 3.
        std::size_t from, n, at;
    };
    const Skip skips[] = {
        {"", 0, 3, 0},
        {"abc", 0, 0, 0},
        {"aЖb", 0, 2, 3},
        {"aЖb", 1, 1, 3},
        {"ЖЖ", 0, 5, 4},              // stops at the end
        {"\xEF\xBB\xBF{1}", 0, 2, 4}, // a byte-order mark is one character
        {"\x80\x80"
         "a",
         0, 1, 2}, // a stray continuation byte is taken with the one before
        {"\xF0\x9F\x98\x80!", 0, 1, 4},
    };
    for (const Skip& s : skips) EXPECT_EQ(Utf8Skip(s.text, s.from, s.n), s.at) << s.text << " " << s.n;

    // The search goes back over continuation bytes until another kind of byte or the start of the
    // text. D0 96 80 therefore gives 0, the surplus 80 being taken with the character before it,
    // and empty text gives 0 too.
    const std::pair<std::string, std::size_t> lasts[] = {
        {"", 0},         {"a", 0},
        {"}", 0},        {"ab}", 2},
        {"abЖ", 2},      {"a\xF0\x9F\x98\x80", 1},
        {"\x80\x80", 0}, {"\xD0\x96\x80", 0},
    };
    for (const auto& [text, at] : lasts) EXPECT_EQ(Utf8LastCharStart(text), at) << text;
    // Continuation bytes are 80..BF; both ends are tested, then the neighbours C0 and 7F.
    EXPECT_TRUE(IsUtf8Continuation('\x80'));
    EXPECT_TRUE(IsUtf8Continuation('\xBF'));
    EXPECT_FALSE(IsUtf8Continuation('\xC0'));
    EXPECT_FALSE(IsUtf8Continuation('\x7F'));
}

TEST(Utf8, Utf16UsesSurrogatePairs) {
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, go into D83D and its lower ten,
    // 0x200, into DE00.
    EXPECT_EQ(ToUtf16("Ж\xF0\x9F\x98\x80"), (std::u16string{0x0416, 0xD83D, 0xDE00}));
}

} // namespace
} // namespace morvane
