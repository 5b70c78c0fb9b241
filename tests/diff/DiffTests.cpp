// Matching two snapshots: statuses, deltas, group rows, sorting, file lines.
#include <gtest/gtest.h>

#include "lowlevel/AsciiCase.h"
#include "compare/Diff.h"
#include "compare/DiffJson.h"

using namespace morvane::diff;

namespace {

// Builds small snapshots in memory, runs Compare on them and checks the entries, rows and file
// lines that come out. Table describes one table and Side wraps tables into a snapshot; a table's
// group is an index into the groups given to Side, with -1 for none. Table stores one size as both
// the data and the total figure, so sorting by the growth of either gives the same order. Compare
// pairs tables by name into d.Tables, while d.Rows holds the grouped view, whose rows are turned
// into entries through d.Entry.
TSnapshotTable Table(std::string name, std::string object, uint64_t data, uint64_t records = 0, int group = -1) {
    TSnapshotTable t;
    t.Name = std::move(name);
    t.Object = std::move(object);
    t.Values[figData] = data;
    t.Values[figTotal] = data;
    t.Values[figRecords] = records;
    t.Group = group;
    return t;
}

TSnapshot Side(std::vector<TSnapshotTable> tables, std::vector<TSnapshotGroup> groups = {}, uint64_t fileSize = 0) {
    TSnapshot s;
    s.Format = 1;
    s.Tables = std::move(tables);
    s.Groups = std::move(groups);
    // The mask states which figures the snapshot carries. figDisk isn't set here, so a test that
    // needs it has to switch it on for each side.
    s.Figures = kRequiredFigures | Bit(figFree);
    s.FileSize = fileSize;
    // The file size is given a second time as a named figure, and it comes back from Compare as
    // the "file_size" line.
    s.FileFigures = {{"file_size", fileSize}};
    return s;
}

// Looks a table up and records a failure if it is missing. ASSERT_NE can't be used in a function
// that returns a value, so the test runs on after the failure.
const TDiffEntry& Entry(const TDiff& d, const std::string& name) {
    const TDiffEntry* e = FindTable(d, name);
    EXPECT_NE(e, nullptr) << name;
    // Static, so that the reference returned for a missing table stays valid after the call.
    static TDiffEntry none;
    return e ? *e : none;
}

TEST(Diff, StatusOfEveryKindOfChange) {
    const TDiff d = Compare(Side({Table("_Reference1", "Справочники.А", 100), Table("_Reference2", "Справочники.Б", 50),
                                  Table("_Gone", "", 30), Table("_Moved", "Справочники.Старый", 10)}),
                            Side({Table("_REFERENCE1", "Справочники.А", 100), Table("_Reference2", "Справочники.Б", 70),
                                  Table("_New", "", 5), Table("_Moved", "Справочники.Новый", 10)}));
    // The sides have four tables each and share three names, which makes 3 + 1 gone + 1 new = 5
    // entries.
    EXPECT_EQ(d.Tables.size(), 5u);
    // Matched ignoring ASCII case; the newer side's spelling is shown.
    EXPECT_EQ(Entry(d, "_reference1").Status, TStatus::Same);
    EXPECT_EQ(Entry(d, "_reference1").Name, "_REFERENCE1");
    EXPECT_EQ(Entry(d, "_Reference2").Status, TStatus::Changed);
    EXPECT_EQ(Entry(d, "_Reference2").Value(figData).Delta(), 20);
    EXPECT_EQ(Entry(d, "_Gone").Status, TStatus::Gone);
    // A side without the table holds no value at all, not a zero; Delta then counts it as 0,
    // giving 0 - 30 = -30.
    EXPECT_FALSE(Entry(d, "_Gone").Value(figData).New);
    EXPECT_EQ(Entry(d, "_Gone").Value(figData).Delta(), -30);
    EXPECT_EQ(Entry(d, "_New").Status, TStatus::New);
    EXPECT_FALSE(Entry(d, "_New").Value(figData).Old);
    EXPECT_EQ(Entry(d, "_New").Value(figData).Delta(), 5);
    // The size is 10 on both sides, so the different object name alone decides this status.
    EXPECT_EQ(Entry(d, "_Moved").Status, TStatus::OwnerChanged);
    EXPECT_EQ(Entry(d, "_Moved").OldObject, "Справочники.Старый");
    EXPECT_EQ(Entry(d, "_Moved").Object, "Справочники.Новый");
    // Largest growth first, shrinkage last.
    EXPECT_EQ(d.Tables.front().Name, "_Reference2");
    EXPECT_EQ(d.Tables.back().Name, "_Gone");
}

TEST(Diff, NamesFoldOnlyAsciiLetters) {
    // Hash and equality have to fold the same way: two names that are equal but hash differently
    // would miss each other in a hash table.
    const morvane::TAsciiFoldHash hash;
    const morvane::TAsciiFoldEqual equal;
    // Both sides of every letter's boundary, names longer than eight bytes, UTF-8.
    for (const auto& [a, b] :
         std::vector<std::pair<std::string, std::string>>{{"_Reference123_VT4567", "_REFERENCE123_vt4567"},
                                                          {"AZ@[`{", "az@[`{"},
                                                          {"x", "X"},
                                                          {"", ""},
                                                          {"_ДокументЫ1", "_ДокументЫ1"}}) {
        EXPECT_TRUE(equal(a, b)) << a;
        EXPECT_EQ(hash(a), hash(b)) << a;
        EXPECT_EQ(morvane::AsciiLower(a), morvane::AsciiLower(b)) << a;
    }
    // "@" and "`" differ by the bit 0x20 just as "A" and "a" do, and so do "[" and "{". Setting
    // that bit without a range check would make them equal.
    EXPECT_FALSE(equal("@", "`"));
    EXPECT_FALSE(equal("[", "{"));
    EXPECT_NE(hash("_Reference1"), hash("_Reference2"));
    // Eight bytes are folded at once, each on its own: 5A and 41 gain 0x20 and become 7A and 61,
    // while 40, 5B, 60, 20 and 00 stay as they are.
    EXPECT_EQ(morvane::FoldLower8(0x405A5B7A41602000ULL), 0x407A5B7A61602000ULL);
}

TEST(Diff, CyrillicCaseIsNotFolded) {
    // Only ASCII letters are folded, as the database's own look-ups do.
    const TDiff d = Compare(Side({Table("_Табл", "", 1)}), Side({Table("_ТАБЛ", "", 1)}));
    // Unfolded, the two spellings are different tables, each present on one side.
    EXPECT_EQ(d.Tables.size(), 2u);
}

TEST(Diff, GroupRowsCarryTheSumsOfBothSidesAndKeepGoneTables) {
    const TSnapshot older = Side({Table("_Document1", "Д", 100, 10, 0), Table("_Document1_VT2", "Д.Т", 40, 4, 0),
                                  Table("_Document1_VT3", "Д.У", 5, 1, 0), Table("_Solo", "", 1)},
                                 {{"_Document1", "Д"}});
    const TSnapshot newer = Side({Table("_Document1", "Д", 150, 15, 0), Table("_Document1_VT2", "Д.Т", 60, 6, 0),
                                  Table("_Document1_VT9", "Д.Н", 7, 1, 0), Table("_Solo", "", 1)},
                                 {{"_Document1", "Д"}});
    const TDiff d = Compare(older, newer);
    // One row for the group and one for _Solo, which is in no group.
    ASSERT_EQ(d.Rows.size(), 2u);
    const TDiffRow& g = d.Rows[0];
    EXPECT_TRUE(d.Entry(g).IsGroup);
    // The group entry has the same name as its main table; IsGroup tells the two apart.
    EXPECT_EQ(d.Entry(g).Name, "_Document1");
    EXPECT_EQ(d.Entry(g).Status, TStatus::Changed);
    // Older side: 100 + 40 + 5 = 145, including the table that is gone. Newer side: 150 + 60 + 7 =
    // 217, including the new one.
    EXPECT_EQ(*d.Entry(g).Value(figData).Old, 145u);
    EXPECT_EQ(*d.Entry(g).Value(figData).New, 217u);
    // Records go from 10 + 4 + 1 = 15 to 15 + 6 + 1 = 22.
    EXPECT_EQ(d.Entry(g).Value(figRecords).Delta(), 7);
    // The children are the union of both sides: two tables in common, one gone, one new.
    ASSERT_EQ(g.Children.size(), 4u);
    // The children sorted by growth: _Document1 +50, _VT2 +20, _VT9 +7 (new), _VT3 -5 (gone).
    EXPECT_EQ(d.Entry(g.Children[0]).Name, "_Document1");
    EXPECT_EQ(d.Entry(g.Children[2]).Status, TStatus::New);
    EXPECT_EQ(d.Entry(g.Children[3]).Status, TStatus::Gone);
    EXPECT_EQ(d.Entry(d.Rows[1]).Status, TStatus::Same);
}

TEST(Diff, SameSnapshotOnBothSidesHasNoChange) {
    const TSnapshot s =
        Side({Table("_A", "X", 10, 1, 0), Table("_B", "X", 20, 2, 0), Table("_C", "", 3)}, {{"_A", "X"}}, 4096);
    const TDiff d = Compare(s, s);
    for (const TDiffEntry& e : d.Tables) {
        EXPECT_EQ(e.Status, TStatus::Same) << e.Name;
        // The loop covers figures that Table never filled in as well; their change must be 0 too.
        for (int f = 0; f < FigureCount; ++f) EXPECT_EQ(e.Value(f).Delta(), 0);
    }
    for (const TDiffRow& r : d.Rows) EXPECT_EQ(d.Entry(r).Status, TStatus::Same);
    // ASSERT ends the test here, so the next line can't index an empty list.
    ASSERT_FALSE(d.FileLines.empty());
    EXPECT_EQ(d.FileLines[0].Value.Delta(), 0);
}

TEST(Diff, SortKeys) {
    // Data changes by +20 for _B, +10 for _A and -5 for _C; records by 0, +8 and +1. Numeric keys
    // sort by growth, largest first, while "name" and "object" sort alphabetically, here Э, Ю, Я.
    const TSnapshot older = Side({Table("_B", "Я", 10, 5), Table("_A", "Ю", 10, 1), Table("_C", "Э", 10, 9)});
    const TSnapshot newer = Side({Table("_B", "Я", 30, 5), Table("_A", "Ю", 20, 9), Table("_C", "Э", 5, 10)});
    auto order = [](const TDiff& d) {
        std::string s;
        for (const TDiffEntry& e : d.Tables) s += e.Name;
        return s;
    };
    EXPECT_EQ(order(Compare(older, newer)), "_B_A_C");
    EXPECT_EQ(order(Compare(older, newer, *ParseSortKey("record_count"))), "_A_C_B");
    EXPECT_EQ(order(Compare(older, newer, *ParseSortKey("name"))), "_A_B_C");
    EXPECT_EQ(order(Compare(older, newer, *ParseSortKey("object"))), "_C_A_B");
    // An unknown key gives an empty optional, so only known keys may be dereferenced as above.
    EXPECT_FALSE(ParseSortKey("size"));
}

// Growth, shrinkage and sizes 2 GiB and more apart, and equal ones: the
// order needs the whole 64-bit figures (a difference cut to 32 bits sees
// 2^31 as negative and 2^32 as nothing).
TEST(Diff, SortsFiguresFarApart) {
    constexpr uint64_t base = 7;
    // Listed in neither name nor size order, so a sort that leaves the input as it is fails. _a
    // and _b are equal and test the tie.
    const std::pair<const char*, uint64_t> far[] = {{"_e", base + (1ull << 32) + 1},
                                                    {"_a", base},
                                                    {"_c", base + (1ull << 31)},
                                                    {"_b", base},
                                                    {"_d", base + (1ull << 32)}};
    std::vector<TSnapshotTable> small, large;
    for (const auto& [name, v] : far) {
        small.push_back(Table(name, "", base));
        large.push_back(Table(name, "", v));
    }
    auto order = [](const TDiff& d) {
        std::string s;
        for (const TDiffEntry& e : d.Tables) s += e.Name;
        return s;
    };
    struct Case {
        const char* what;
        std::vector<TSnapshotTable> older, newer;
        const char* order;
    };
    // Growth decides first, then size, then name. With large on both sides each change is 0, so
    // the bigger table leads, and _a comes before _b by name alone.
    const Case cases[] = {
        {"growth", small, large, "_e_d_c_a_b"},
        {"shrinkage", large, small, "_a_b_c_d_e"},
        {"no change, sizes apart", large, large, "_e_d_c_a_b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(order(Compare(Side(c.older), Side(c.newer))), c.order);
        EXPECT_EQ(order(Compare(Side(c.older), Side(c.newer), *ParseSortKey("data_size"))), c.order);
    }
}

TEST(Diff, OptionalFiguresOnlyWhenBothSidesCarryThem) {
    TSnapshot older = Side({Table("_A", "", 1)}), newer = Side({Table("_A", "", 1)});
    // One side with the figure isn't enough: there would be nothing to compare it with.
    newer.Figures |= Bit(figDisk);
    EXPECT_FALSE(Compare(older, newer).HasFigure(figDisk));
    older.Figures |= Bit(figDisk);
    EXPECT_TRUE(Compare(older, newer).HasFigure(figDisk));
}

TEST(Diff, FileLinesOfEitherSide) {
    TSnapshot older = Side({}, {}, 8192), newer = Side({}, {}, 16384);
    older.FileFigures.emplace_back("free_pages", 3);
    newer.FileFigures.emplace_back("parts.tables", 9);
    const TDiff d = Compare(older, newer);
    // One key in common and one from each side. The newer side's lines come first, then those
    // found only in the older.
    ASSERT_EQ(d.FileLines.size(), 3u);
    EXPECT_EQ(d.FileLines[0].Key, "file_size");
    EXPECT_EQ(d.FileLines[0].Value.Delta(), 8192);
    EXPECT_EQ(d.FileLines[1].Key, "parts.tables");
    EXPECT_FALSE(d.FileLines[1].Value.Old);
    EXPECT_EQ(d.FileLines[2].Key, "free_pages");
    EXPECT_FALSE(d.FileLines[2].Value.New);
}

TEST(Diff, DuplicateNamesAreMatchedInOrder) {
    const TDiff d =
        Compare(Side({Table("_A", "", 1), Table("_A", "", 2)}), Side({Table("_A", "", 1), Table("_a", "", 5)}));
    // Two tables per side share a folded name, and each pairs with one partner, leaving no extra
    // gone or new entries. The changes add up to (1 + 5) - (1 + 2) = 3, so no size is lost or
    // counted twice.
    ASSERT_EQ(d.Tables.size(), 2u);
    int64_t sum = 0;
    for (const TDiffEntry& e : d.Tables) sum += e.Value(figData).Delta();
    EXPECT_EQ(sum, 3);
}

} // namespace
