// The two file indexes: TFilesMap (container files, ASCII case folded) and
// TNamedBlobIndex (configuration-table rows, byte order, case-sensitive).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/FilesMap.h"
#include "storage/NamedBlobIndex.h"

namespace morvane {
namespace {

// Rows named so, with blob index 1, 2, 3, ... and length ten times that.
std::vector<TNamedBlob> Rows(const std::vector<std::string>& names) {
    std::vector<TNamedBlob> rows;
    for (const std::string& name : names) {
        // The number comes from the size before the push, so the first row gets 1, and repeated
        // names still carry distinct indexes. That lets a test tell which of several equal rows
        // survived.
        const auto n = uint32_t(rows.size() + 1);
        rows.push_back(TNamedBlob{n, n * 10, name});
    }
    return rows;
}

TEST(TFilesMap, FindsIgnoringAsciiCaseAndPrefersTheLastAdded) {
    const TFilesMap map(
        {{"root", 1}, {"Справочник", 2}, {"b6c4e3a0-0000-4000-8000-00000000abcd", 3}, {"ROOT", 4}, {"a", 5}});
    // "root" and "ROOT" are equal under folding, yet both are counted: the map keeps all five
    // entries and only the look-up chooses between them. TNamedBlobIndex differs, since its Count
    // leaves out repeated names.
    EXPECT_EQ(map.Count(), 5u);

    // ASSERT stops the test on null, because the next line dereferences the result.
    ASSERT_NE(map.Find("Root"), nullptr);
    EXPECT_EQ(map.Find("Root")->DataAddress, 4u);
    EXPECT_EQ(map.Find("B6C4E3A0-0000-4000-8000-00000000ABCD")->DataAddress, 3u);
    EXPECT_EQ(map.Find("Справочник")->DataAddress, 2u);
    // The capital and small Cyrillic letters differ in their UTF-8 bytes, and folding leaves bytes
    // outside ASCII alone, so this spelling is a different name.
    EXPECT_EQ(map.Find("справочник"), nullptr);
    EXPECT_EQ(map.Find("A")->DataAddress, 5u);
    EXPECT_EQ(map.Find("roo"), nullptr);
    EXPECT_EQ(map.Find(""), nullptr);
    EXPECT_EQ(TFilesMap().Find("root"), nullptr);
}

TEST(CompareFolded, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(CompareFolded("abc", "ABC"), 0);
    EXPECT_LT(CompareFolded("ab", "ABC"), 0);     // a prefix comes first
    EXPECT_LT(CompareFolded("Z", "_"), 0);        // 'z' folds to 'Z' (5A), below '_' (5F)
    EXPECT_LT(CompareFolded("z", "\xD0\x90"), 0); // bytes compare unsigned
    // These are the UTF-8 bytes of the small and the capital Cyrillic A. Only their second bytes
    // differ, B0 against 90, and neither is an ASCII letter.
    EXPECT_NE(CompareFolded("\xD0\xB0", "\xD0\x90"), 0);
}

TEST(TNamedBlobIndex, LooksUpByExactBytes) {
    const TNamedBlobIndex cash({{10, 100, "root"}, {20, 200, "Root"}, {30, 300, "\xD0\xA1"}});
    ASSERT_GE(cash.IndexOf("root"), 0);
    EXPECT_EQ(cash.Item(cash.IndexOf("root")).BlobIndex, 10u);
    EXPECT_EQ(cash.Item(cash.IndexOf("Root")).BlobIndex, 20u);
    EXPECT_EQ(cash.Item(cash.IndexOf("\xD0\xA1")).BlobLength, 300u);
    EXPECT_EQ(cash.IndexOf("ROOT"), -1);
    EXPECT_EQ(cash.IndexOf("roo"), -1);
    EXPECT_EQ(cash.IndexOf(""), -1);
}

TEST(TNamedBlobIndex, KeepsByteOrderWithPrefixesFirst) {
    // The expected order by unsigned bytes: "A" (41), "R" (52), "r" (72), "z" (7A), then D0 and
    // FF. With signed characters the last two would move ahead of "A". "ro", "root" and "root.0"
    // check that a shorter name precedes its extensions.
    const std::vector<std::string> sorted = {"", "A", "Root", "ro", "root", "root.0", "z", "\xD0\xA1", "\xFF"};
    std::vector<std::string> shuffled = sorted;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(4));
    const TNamedBlobIndex cash(Rows(shuffled));
    ASSERT_EQ(cash.Count(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(cash.Item(i).Name, sorted[i]);
        EXPECT_EQ(cash.IndexOf(sorted[i]), int32_t(i));
    }
}

TEST(TNamedBlobIndex, LastRowWithANameWins) {
    struct Case {
        const char* what;
        std::vector<std::string> names; // added with blob index 1, 2, 3, ...
        const char* wanted;
        // The expected BlobIndex, which is the 1-based place of the surviving row in names, not
        // its position in the index.
        uint32_t index;
        std::size_t count;
    };
    const Case cases[] = {
        {"repeat while in order", {"a", "b", "b"}, "b", 3, 2},
        {"repeat of an earlier name", {"b", "c", "b"}, "b", 3, 2},
        {"repeats after the order broke", {"m", "a", "z", "a", "m", "a"}, "a", 6, 3},
        {"first of the repeats kept apart", {"m", "a", "z", "a", "m", "a"}, "m", 5, 3},
        {"one name only", {"a", "a", "a"}, "a", 3, 1},
    };
    // In {"m", "a", "z", "a", "m", "a"} the name "a" is added as rows 2, 4 and 6 and "m" as rows 1
    // and 5, so 6 and 5 must win and three distinct names remain. Checking the length as well
    // shows that the number and length still come from the same row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TNamedBlobIndex cash(Rows(c.names));
        const int32_t i = cash.IndexOf(c.wanted);
        ASSERT_GE(i, 0);
        EXPECT_EQ(cash.Item(i).BlobIndex, c.index);
        EXPECT_EQ(cash.Item(i).BlobLength, c.index * 10);
        EXPECT_EQ(cash.Count(), c.count);
    }
}

TEST(TNamedBlobIndex, EmptyAndOutOfRange) {
    const TNamedBlobIndex empty;
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.IndexOf("m"), -1);
    // The rows are m=1, a=2, m=3. One "m" is dropped, which leaves "a" at 0 and "m" at 1, so
    // position 2 is the first one out of range.
    const TNamedBlobIndex cash(Rows({"m", "a", "m"}));
    EXPECT_EQ(cash.IndexOf("a"), 0);
    EXPECT_EQ(cash.Item(cash.IndexOf("m")).BlobIndex, 3u);
    EXPECT_THROW(cash.Item(2), std::out_of_range);
}

// Many names spelled in several cases, added in a shuffled order: every
// look-up answers the spelling listed last. A sort that does not keep equal
// names in their order loses this once the list is past a few dozen entries.
TEST(TFilesMap, LastAddedWinsAmongManyEqualNames) {
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) names.push_back("file" + std::to_string(i));
    std::vector<std::pair<std::string, uint32_t>> adds;
    uint32_t address = 1;
    for (int round = 0; round < 4; ++round)
        for (const std::string& n : names) {
            std::string spelled = n;
            if (round % 2) std::transform(spelled.begin(), spelled.end(), spelled.begin(), ::toupper);
            // The address 0 is only a placeholder, since real addresses are handed out after the
            // shuffle.
            adds.emplace_back(spelled, 0);
        }
    // The shuffle must come before the numbering. Addresses then rise in list order, and the
    // highest address of a name belongs to the spelling listed last.
    std::shuffle(adds.begin(), adds.end(), std::mt19937(7));
    std::vector<TFileInfo> files;
    std::map<std::string, uint32_t> lastOf;
    for (auto& [name, addr] : adds) {
        addr = address++;
        files.push_back(TFileInfo{name, addr});
        std::string key = name;
        std::transform(key.begin(), key.end(), key.begin(), ::tolower);
        // Overwriting the entry on each repeat leaves the address of the last spelling under the
        // lower-case key.
        lastOf[key] = addr;
    }
    const TFilesMap map(std::move(files));
    for (const auto& [name, addr] : lastOf) {
        // The key is lower case while the winning entry may be upper case, so this look-up depends
        // on folding as well as on order.
        const TFileInfo* found = map.Find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->DataAddress, addr) << name;
    }
}

} // namespace
} // namespace morvane
