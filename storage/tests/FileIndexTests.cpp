// The two file indexes: TFilesMap (container files, ASCII case folded) and
// TCashList (configuration-table rows, byte order, case-sensitive).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FilesMap.h"
#include "V8FilesCash.h"

namespace morvane {
namespace {

// The repeated name comes in two spellings with other names in between, so the later address must
// win across a gap.
TEST(TFilesMap, FindsIgnoringAsciiCaseAndPrefersTheLastAdded)
{
    TFilesMap map;
    map.Add("root", 1);
    map.Add("Справочник", 2);
    map.Add("b6c4e3a0-0000-4000-8000-00000000abcd", 3);
    map.Add("ROOT", 4);
    map.Add("a", 5);
    // No look-up has run yet; the first Find below is what must sort the map.
    EXPECT_FALSE(map.Sorted());

    ASSERT_NE(map.Find("Root"), nullptr);
    EXPECT_TRUE(map.Sorted());
    EXPECT_EQ(map.Find("Root")->DataAddress, 4u);
    EXPECT_EQ(map.Find("B6C4E3A0-0000-4000-8000-00000000ABCD")->DataAddress, 3u);
    EXPECT_EQ(map.Find("Справочник")->DataAddress, 2u);
    // The capital and small Cyrillic letters differ in bytes outside ASCII, so folding must not
    // join them.
    EXPECT_EQ(map.Find("справочник"), nullptr);
    EXPECT_EQ(map.Find("A")->DataAddress, 5u);
    EXPECT_EQ(map.Find("roo"), nullptr);
    EXPECT_EQ(map.Find(""), nullptr);

    map.Add("late", 6); // an Add after a look-up sorts again on the next one
    EXPECT_EQ(map.Find("LATE")->DataAddress, 6u);
}

TEST(CompareFolded, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(CompareFolded("abc", "ABC"), 0);
    EXPECT_LT(CompareFolded("ab", "ABC"), 0);    // a prefix comes first
    EXPECT_LT(CompareFolded("Z", "_"), 0);       // 'z' folds to 'Z' (5A), below '_' (5F)
    EXPECT_LT(CompareFolded("z", "\xD0\x90"), 0); // bytes compare unsigned
    // These are the small and the capital Cyrillic A, which must stay different names.
    EXPECT_NE(CompareFolded("\xD0\xB0", "\xD0\x90"), 0);
}

// Unlike the container's file map, this list must keep "root" and "Root" as two rows and find
// neither under "ROOT".
TEST(TCashList, LooksUpByExactBytes)
{
    TCashList cash;
    cash.Add(10, 100, "root");
    cash.Add(20, 200, "Root");
    cash.Add(30, 300, "\xD0\xA1");
    // Stops here on a miss: -1 passed on to Item would turn into a huge index and throw.
    ASSERT_GE(cash.IndexOf("root"), 0);
    EXPECT_EQ(cash.Item(cash.IndexOf("root")).BlobIndex, 10u);
    EXPECT_EQ(cash.Item(cash.IndexOf("Root")).BlobIndex, 20u);
    EXPECT_EQ(cash.Item(cash.IndexOf("\xD0\xA1")).BlobLength, 300u);
    EXPECT_EQ(cash.IndexOf("ROOT"), -1);
    EXPECT_EQ(cash.IndexOf("roo"), -1);
    EXPECT_EQ(cash.IndexOf(""), -1);
}

TEST(TCashList, KeepsByteOrderWithPrefixesFirst)
{
    // Written in the expected order: "A" (41) comes before "ro" (72), and "ro" before "root". The
    // last two names start with D0 and FF, so comparing signed bytes would move them ahead of "A".
    const std::vector<std::string> sorted = {"", "A", "Root", "ro", "root", "root.0", "z", "\xD0\xA1", "\xFF"};
    std::vector<std::string> shuffled = sorted;
    // The fixed seed makes a failure repeatable with the same standard library.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(4));
    TCashList cash;
    for (const std::string& name : shuffled)
        cash.Add(0, 1, name);
    ASSERT_EQ(cash.Count(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(cash.Item(i).Name, sorted[i]);
        EXPECT_EQ(cash.IndexOf(sorted[i]), int32_t(i));
    }
}

// Covers both ways a repeat is resolved: overwritten at once while the list is sorted, or dropped
// by the next look-up after the order broke.
TEST(TCashList, LastRowWithANameWins)
{
    struct Case {
        const char* what;
        std::vector<std::string> names; // added with blob index 1, 2, 3, ...
        const char* wanted;
        uint32_t index;
        std::size_t count;
    };
    // In the first two cases the second "b" overwrites the first in place. In the last two, "a"
    // after "m" breaks the order and the rest is appended; sorting gives a2 a4 a6 m1 m5 z3, of
    // which a6, m5 and z3 stay, hence the count of 3.
    const Case cases[] = {
        {"repeat while in order", {"a", "b", "b"}, "b", 3, 2},
        {"repeat of an earlier name", {"b", "c", "b"}, "b", 3, 2},
        {"repeats after the order broke", {"m", "a", "z", "a", "m", "a"}, "a", 6, 3},
        {"first of the repeats kept apart", {"m", "a", "z", "a", "m", "a"}, "m", 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCashList cash;
        uint32_t n = 0;
        for (const std::string& name : c.names) {
            ++n;
            cash.Add(n, n * 10, name);
        }
        const int32_t i = cash.IndexOf(c.wanted);
        ASSERT_GE(i, 0);
        EXPECT_EQ(cash.Item(i).BlobIndex, c.index);
        // The length is ten times the index, so a row mixing one add's index with another's length
        // would show.
        EXPECT_EQ(cash.Item(i).BlobLength, c.index * 10);
        EXPECT_EQ(cash.Count(), c.count);
    }
}

// Moves the list from sorted to unsorted and back, then empties it, to show that no state from an
// earlier look-up lingers.
TEST(TCashList, AddAfterLookUpAndClear)
{
    TCashList cash;
    cash.Add(1, 1, "m");
    EXPECT_EQ(cash.IndexOf("m"), 0);
    cash.Add(2, 2, "a"); // before "m": order restored on the next look-up
    cash.Add(3, 3, "m");
    EXPECT_EQ(cash.IndexOf("a"), 0);
    EXPECT_EQ(cash.Item(cash.IndexOf("m")).BlobIndex, 3u);
    // The second "m" replaced the first, leaving two items, so index 2 is the first one past the
    // end.
    EXPECT_THROW(cash.Item(2), std::out_of_range);
    cash.Clear();
    EXPECT_EQ(cash.Count(), 0u);
    EXPECT_EQ(cash.IndexOf("m"), -1);
}

// Many names spelled in several cases, added in a shuffled order: every
// look-up answers the spelling added last. A sort that does not keep equal
// names in their order loses this once the list is past a few dozen entries.
TEST(TFilesMap, LastAddedWinsAmongManyEqualNames)
{
    // 60 names in 4 rounds make 240 adds: each name comes twice in small letters and twice in
    // capitals.
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) names.push_back("file" + std::to_string(i));
    std::vector<std::pair<std::string, uint32_t>> adds;
    uint32_t address = 1;
    for (int round = 0; round < 4; ++round)
        for (const std::string& n : names) {
            std::string spelled = n;
            if (round % 2) std::transform(spelled.begin(), spelled.end(), spelled.begin(), ::toupper);
            // The address is filled in after the shuffle, so that it follows the order of adding.
            adds.emplace_back(spelled, 0);
        }
    std::shuffle(adds.begin(), adds.end(), std::mt19937(7));
    TFilesMap map;
    std::map<std::string, uint32_t> lastOf;
    for (auto& [name, addr] : adds) {
        addr = address++;
        map.Add(name, addr);
        // Folding the key joins both spellings in the reference map, where each assignment
        // replaces the earlier address and the last add remains.
        std::string key = name;
        std::transform(key.begin(), key.end(), key.begin(), ::tolower);
        lastOf[key] = addr;
    }
    for (const auto& [name, addr] : lastOf) {
        const TFileInfo* found = map.Find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->DataAddress, addr) << name;
    }
}

} // namespace
} // namespace morvane
