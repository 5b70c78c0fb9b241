/*
 * Tests a list of key=value lines that answers lookups by key without regard to letter case. Lines
 * enter through Add, whole or as a key and a value, and are read back through Value and Find,
 * before or after Sort. The rule given to the constructor settles which line answers when several
 * share a key. Further tests hold Sort to the order of CompareTextIgnoringCase and check that
 * lookups still match the lines after Clear and with thousands of keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "meta/HashedStringList.h"

namespace morvane {
namespace {

using TDuplicates = THashedStringList::TDuplicates;

TEST(HashedStringList, KeysIgnoreAsciiCase) {
    THashedStringList list(TDuplicates::LastAdded);
    list.Add("9FCD25A0-4822-11D4-9414-008048DA11F9", "Документы");
    list.Add("_Reference15=Справочники.Склады");
    EXPECT_EQ(list.Value("9fcd25a0-4822-11d4-9414-008048da11f9"), "Документы");
    EXPECT_EQ(list.Value("_REFERENCE15"), "Справочники.Склады");
    // _Reference1 is a prefix of the stored _Reference15, so a lookup matching by prefix would
    // answer here. Value gives an empty string for a missing key as well as for an empty value;
    // Find tells the two apart.
    EXPECT_EQ(list.Value("_Reference1"), "");
    EXPECT_FALSE(list.Find("_Reference1").has_value());
}

TEST(HashedStringList, ValueIsTextAfterTheFirstEquals) {
    THashedStringList list(TDuplicates::LastAdded);
    list.Add("k=a=b");
    list.Add("bare");
    list.Add("empty=");
    EXPECT_EQ(list.Value("k"), "a=b");
    ASSERT_TRUE(list.Find("bare").has_value());
    EXPECT_EQ(*list.Find("bare"), "");
    ASSERT_TRUE(list.Find("empty").has_value());
    EXPECT_EQ(*list.Find("empty"), "");
}

// Three lines under one key, added in this order; which one answers.
struct DuplicateCase {
    TDuplicates rule;
    bool sortFirst;
    const char* expected;
};

class HashedDuplicates : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(HashedDuplicates, AnsweringLine) {
    const DuplicateCase& c = GetParam();
    // The three values sort as Документы, Константы, Справочники. LastSorted therefore answers
    // Справочники although it was added first, and LastAdded answers Константы although it sorts
    // in the middle; Sort may change neither answer.
    THashedStringList list(c.rule);
    list.Add("G", "Справочники");
    list.Add("g", "Документы"); // added last of all but one
    list.Add("x", "unrelated");
    list.Add("G", "Константы"); // added last
    if (c.sortFirst) list.Sort();
    EXPECT_EQ(list.Value("g"), c.expected);
    EXPECT_EQ(list.Value("X"), "unrelated");
}

INSTANTIATE_TEST_SUITE_P(Rules, HashedDuplicates,
                         ::testing::Values(DuplicateCase{TDuplicates::LastSorted, false, "Справочники"},
                                           DuplicateCase{TDuplicates::LastSorted, true, "Справочники"},
                                           DuplicateCase{TDuplicates::LastAdded, false, "Константы"},
                                           DuplicateCase{TDuplicates::LastAdded, true, "Константы"}),
                         [](const ::testing::TestParamInfo<DuplicateCase>& info) {
                             return std::string(info.param.rule == TDuplicates::LastSorted ? "LastSorted"
                                                                                           : "LastAdded") +
                                    (info.param.sortFirst ? "Sorted" : "Unsorted");
                         });

TEST(HashedStringList, SortedOrderIgnoresCaseOfLatinAndCyrillicLetters) {
    // Byte order would put every capital before every small letter.
    THashedStringList list(TDuplicates::LastSorted);
    // For both keys the line added last differs from the one sorted last: Вера against гамма,
    // alpha against Zeta. Only the sorted order gives the answers expected below.
    for (const char* line : {"g=бета", "g=Альфа", "g=гамма", "a=Zeta", "a=alpha", "g=Вера"}) list.Add(line);
    list.Sort();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Count(); ++i) lines.push_back(list.Line(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"a=alpha", "a=Zeta", "g=Альфа", "g=бета", "g=Вера", "g=гамма"}));
    EXPECT_EQ(list.Value("G"), "гамма");
    EXPECT_EQ(list.Value("A"), "Zeta");
}

TEST(HashedStringList, EqualLinesIgnoringCaseAnswerWithTheOneAddedLast) {
    // All three lines compare equal, so the sorted order names no last one and the order of adding
    // decides, before and after Sort alike.
    THashedStringList list(TDuplicates::LastSorted);
    list.Add("k=Склад");
    list.Add("K=СКЛАД");
    list.Add("k=склад");
    EXPECT_EQ(list.Value("k"), "склад");
    list.Sort();
    EXPECT_EQ(list.Value("k"), "склад");
}

TEST(HashedStringList, CompareTextIgnoringCase) {
    // Ё and ё lie 80 code points apart (U+0401, U+0451) but Ж and ж only 32, so one fixed offset
    // cannot fold both.
    EXPECT_EQ(CompareTextIgnoringCase("ЁЖ", "ёж"), 0);
    // The third letter decides, в before г. A byte comparison would stop at the first letter,
    // where small а lies above capital А.
    EXPECT_LT(CompareTextIgnoringCase("абв", "АБГ"), 0);
    EXPECT_GT(CompareTextIgnoringCase("ab", "A"), 0);
    EXPECT_EQ(CompareTextIgnoringCase("", ""), 0);
    // Broken UTF-8 still orders, above every character.
    EXPECT_GT(CompareTextIgnoringCase("\xFF", "я"), 0);
}

// The sort folds each line once into bytes of its own; its order must be
// the comparison's across characters of every UTF-8 length and broken bytes.
TEST(HashedStringList, SortAgreesWithTheComparisonOnEveryKindOfCharacter) {
    // The letter a after the broken byte 80 is written as an escape of its own, since a plain a
    // would be taken as a further hex digit.
    THashedStringList list(TDuplicates::LastAdded);
    for (const char* line :
         {"k=\xFF", "k=\xF0\x9F\x98\x80", "k=\xE2\x82\xAC", "k=я", "k=Ё", "k=ж", "k=z", "k=Z1", "k=\x80\x61", "k=\xC3",
          "k=\xD0\x81\x78", "k=", "k=~", "k=\xEF\xBF\xBF", "k=\xF4\x8F\xBF\xBF"})
        list.Add(line);
    list.Sort();
    for (std::size_t i = 1; i < list.Count(); ++i)
        EXPECT_LE(CompareTextIgnoringCase(list.Line(i - 1), list.Line(i)), 0)
            << list.Line(i - 1) << " / " << list.Line(i);
}

TEST(HashedStringList, ClearEmptiesLinesAndIndex) {
    THashedStringList list(TDuplicates::LastAdded);
    list.Add("a=1");
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(list.Find("a").has_value());
    // Adding the same key again shows that no index entry of a=1 survives to answer for it.
    list.Add("a=2");
    EXPECT_EQ(list.Value("a"), "2");
}

TEST(HashedStringList, ManyKeysAllFound) {
    THashedStringList list(TDuplicates::LastSorted);
    // Sorting moves most lines, _Reference10 ahead of _Reference2 for instance, so the lookups
    // below hold only if the index follows the lines to their new places.
    for (int i = 0; i < 5000; ++i) list.Add("_Reference" + std::to_string(i), std::to_string(i * 7));
    list.Sort();
    for (int i = 0; i < 5000; i += 97) EXPECT_EQ(list.Value("_REFERENCE" + std::to_string(i)), std::to_string(i * 7));
}

} // namespace
} // namespace morvane
