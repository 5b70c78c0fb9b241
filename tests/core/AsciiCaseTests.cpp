// ASCII letter case of names: only a-z/A-Z fold, UTF-8 bytes (Cyrillic) and
// the bytes between the two alphabets stay, and the order folds up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lowlevel/AsciiCase.h"

using namespace morvane;

namespace {

TEST(AsciiCase, OnlyLatinLettersFold) {
    struct Case {
        char in, upper, lower;
    };
    const Case cases[] = {
        {'a', 'A', 'a'},          {'z', 'Z', 'z'},          {'A', 'A', 'a'},
        {'Z', 'Z', 'z'},          {'@', '@', '@'},          {'[', '[', '['},
        {'`', '`', '`'},          {'{', '{', '{'}, // the neighbours of both alphabets
        {'_', '_', '_'},          {'0', '0', '0'},          {'\0', '\0', '\0'},
        {'\xD0', '\xD0', '\xD0'}, {'\xB0', '\xB0', '\xB0'}, // bytes of UTF-8 sequences
        {'\xC1', '\xC1', '\xC1'}, {'\xE1', '\xE1', '\xE1'}, // 0x20 apart, like A and a, yet no letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldUpper(c.in), c.upper) << int(static_cast<unsigned char>(c.in));
        EXPECT_EQ(FoldLower(c.in), c.lower) << int(static_cast<unsigned char>(c.in));
    }
    EXPECT_EQ(AsciiUpper("_Document12_VTабвЖ"), "_DOCUMENT12_VTабвЖ");
    EXPECT_EQ(AsciiLower("_Document12_VTабвЖ"), "_document12_vtабвЖ");
    EXPECT_EQ(AsciiUpper(""), "");
    EXPECT_EQ(AsciiUpper("d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5"), "D0841DBF-D67B-4BBF-B6EA-127E2DFCA0D5");
}

TEST(AsciiCase, EqualityAndPrefixIgnoreOnlyAsciiCase) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"", "", true},
        {"_Fld123", "_FLD123", true},
        {"_Reference123_VT4567", "_rEFERENCE123_vt4567", true}, // past eight bytes
        {"abc", "abd", false},
        {"a", "", false},
        {"ab", "abc", false},
        {"@", "`", false},
        {"[", "{", false},
        {"Ж", "ж", false}, // Cyrillic case is not folded
        {"_Документ", "_Документ", true},
        {"x\xC1", "X\xE1", false}, // 0x20 apart but not letters
        {std::string("a\0b", 3), std::string("A\0B", 3), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoreAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(EqualsIgnoreAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
        EXPECT_EQ(CompareIgnoreAsciiCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(TAsciiFoldEqual()(c.a, c.b), c.equal) << c.a << " / " << c.b;
        if (c.equal) {
            EXPECT_EQ(TAsciiFoldHash()(c.a), TAsciiFoldHash()(c.b)) << c.a;
        }
    }
    EXPECT_TRUE(StartsWithIgnoreAsciiCase("_Reference12", "_REFERENCE"));
    EXPECT_TRUE(StartsWithIgnoreAsciiCase("_Reference12", ""));
    EXPECT_TRUE(StartsWithIgnoreAsciiCase("", ""));
    EXPECT_FALSE(StartsWithIgnoreAsciiCase("_Ref", "_Reference"));
    EXPECT_FALSE(StartsWithIgnoreAsciiCase("_Документ1", "_документ"));
    EXPECT_EQ(TAsciiFoldHash()(std::string_view()), TAsciiFoldHash()(""));
}

TEST(AsciiCase, OrderFoldsUpSoLettersComeBeforeUnderscore) {
    struct Case {
        std::string a, b;
        int order;
    };
    const std::vector<Case> cases = {
        {"Z", "_", -1}, // 'Z' 5A < '_' 5F
        {"z", "_", -1}, // folded up: 'z' is 'Z'; folded down it would come after '_'
        {"_", "a", 1},
        {"`", "Z", 1}, // '`' 60 > 'Z' 5A, though 'z' 7A > '`'
        {"[", "z", 1},
        {"abc", "ABC", 0},
        {"ab", "ABC", -1}, // a prefix first
        {"", "", 0},
        {"", "a", -1},
        {"z", "\xD0\x90", -1},       // bytes compare unsigned: UTF-8 after ASCII
        {"\xD0\xB0", "\xD0\x90", 1}, // а and А differ: B0 > 90
        {"Root", "root.0", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareIgnoreAsciiCase(c.a, c.b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(CompareIgnoreAsciiCase(c.b, c.a), -c.order) << c.b << " / " << c.a;
    }
    std::vector<std::string> names = {"_", "\xD0\x90", "z_", "Z", "[", "a", "", "_a"};
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& x, const std::string& y) { return CompareIgnoreAsciiCase(x, y) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"", "a", "Z", "z_", "[", "_", "_a", "\xD0\x90"}));
}

TEST(AsciiCase, EightBytesFoldDownAtOnce) {
    // Bytes, low first: 00 20 60 41 7A 5B 5A 40 -> only 41 and 5A change.
    EXPECT_EQ(FoldLower8(0x405A5B7A41602000ULL), 0x407A5B7A61602000ULL);
    EXPECT_EQ(FoldLower8(0xD090D0B0C1E18080ULL), 0xD090D0B0C1E18080ULL); // no ASCII, nothing folds
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(FoldLower8(uint64_t(b) << 56), uint64_t(static_cast<unsigned char>(FoldLower(char(b)))) << 56) << b;
}

} // namespace
