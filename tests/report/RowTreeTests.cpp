// Building and sorting the row tree.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/FormatNumber.h"
#include "analysis/Rows.h"
#include "tests/support/FarApartSizes.h"

using namespace morvane;

namespace {
// Checks how the row tree groups, sums and sorts table rows, and how counts are printed. Row makes
// a record, AddTableRow files it by its object name and the owner name passed beside it, and Dump
// turns the tree into text that a test compares as a whole. TotalSize is not set anywhere here:
// the tree fills it in as rows are added. Before Sort is called a dump shows the order the tree
// itself gives its rows, and some expected texts rely on that; after Sort, ties keep the order
// they had before it.
TRowRecord Row(std::string table, std::string object, uint64_t data, uint64_t index = 0) {
    TRowRecord r;
    r.TableName = std::move(table);
    r.ObjectName = std::move(object);
    r.DataSize = data;
    r.IndexSize = index;
    r.RecordLength = data % 100 + 1;
    return r;
}
// Two spaces of indent per level show the nesting and a star marks a group row, so one string
// comparison covers shape, order and totals together.
std::string Dump(const TRowTree& t) {
    std::string out;
    t.ForEach([&](const TRowNode& n, int level) {
        out += std::string(level * 2, ' ') + n.Row.TableName + (n.Row.IsGroup ? "*" : "") + " " +
               std::to_string(n.Row.TotalSize) + "\n";
    });
    return out;
}
} // namespace

TEST(RowTree, GroupsInBothOrders) {
    TRowTree t;
    t.AddTableRow(Row("_Document12", "D", 100), "");
    t.AddTableRow(Row("_Document12_VT30", "D.T", 10), "D");
    EXPECT_EQ(Dump(t), "_Document12* 110\n  _Document12_VT30 10\n  _Document12 100\n");
    // Row derives the record length from the size: 100 % 100 + 1 = 1 for the document, 10 % 100 +
    // 1 = 11 for its section. A 1 here means the group took it from the document's own table.
    EXPECT_EQ(t.Top[0]->Row.RecordLength, 1u);

    // The tabular section before its owner lands in the owner's group too.
    TRowTree u;
    u.AddTableRow(Row("_Document12_VT30", "D.T", 10), "D");
    u.AddTableRow(Row("_Document12", "D", 100), "");
    EXPECT_EQ(Dump(u), "_Document12* 110\n  _Document12_VT30 10\n  _Document12 100\n");
    EXPECT_EQ(u.Top[0]->Row.RecordLength, 1u);
    // The group and the table row inside it carry the same object name; the lookup must give the
    // group.
    EXPECT_EQ(u.FindNodeByObject("D"), u.Top[0].get());

    // Three tables share object X and form one group of 1 + 2 + 4 = 7. N1 and N2 have an empty
    // object name, which must not count as a shared one, so they stay apart.
    TRowTree v;
    v.AddTableRow(Row("A", "X", 1), "");
    v.AddTableRow(Row("B", "X", 2), "");
    v.AddTableRow(Row("C", "X", 4), "");
    v.AddTableRow(Row("N1", "", 8), "");
    v.AddTableRow(Row("N2", "", 16), "");
    // The second table of an object turns the first one's row into a group and lands ahead of that
    // first table, hence B before A; later tables are appended.
    EXPECT_EQ(Dump(v), "A* 7\n  B 2\n  A 1\n  C 4\nN1 8\nN2 16\n");
}

namespace {
// One table as a case states it. The owner goes to AddTableRow as its second argument, and the
// role goes into Naming.Role, where an empty role marks the table a group takes its label from.
struct TableIn {
    const char* table;
    const char* object;
    const char* owner; // FindOwnerName of a "_VT" table
    uint64_t size;
    const char* role;
};
} // namespace

// Every order of the tables gives the same groups, labels and sums: each
// case runs through all permutations of its tables.
TEST(RowTree, GroupsLabelsAndSumsWhateverTheOrder) {
    struct Case {
        const char* what;
        std::vector<TableIn> tables;
        const char* dump; // sorted by total, largest first
    };
    // In the three-level case D.T has two tables, 20 + 5 = 25, and becomes a group inside D, whose
    // total is 100 + 25 + 1 = 126. In the register case the label comes from _AccumRg76, the table
    // with an empty role, although _AccumRgT79 is larger. A section whose owner never comes stays
    // at the top as a plain row.
    const Case cases[] = {
        {"a document, two tabular sections",
         {{"_Document12", "D", "", 100, ""},
          {"_Document12_VT30", "D.T", "D", 20, "табличная часть"},
          {"_Document12_VT31", "D.U", "D", 3, "табличная часть"}},
         "_Document12* 123\n  _Document12 100\n  _Document12_VT30 20\n  _Document12_VT31 3\n"},
        {"three levels: a second table of the tabular section's object",
         {{"_Document12", "D", "", 100, ""},
          {"_Document12_VT30", "D.T", "D", 20, "табличная часть"},
          {"_X40", "D.T", "", 5, ""},
          {"_Document12ChngR41", "D", "", 1, "регистрация изменений"}},
         "_Document12* 126\n  _Document12 100\n  _X40* 25\n    _Document12_VT30 20\n    _X40 5\n"
         "  _Document12ChngR41 1\n"},
        {"a register labelled with its own table, not its largest or first",
         {{"_AccumRgOpt80", "R", "", 7, "настройки итогов"},
          {"_AccumRgT79", "R", "", 300, "итоги"},
          {"_AccumRg76", "R", "", 50, ""},
          {"_AccumRgAggGridK87", "R", "", 2, "сетка агрегатов"}},
         "_AccumRg76* 359\n  _AccumRgT79 300\n  _AccumRg76 50\n  _AccumRgOpt80 7\n  _AccumRgAggGridK87 2\n"},
        {"a tabular section without an object name of its own",
         {{"_Reference5", "C", "", 60, ""}, {"_Reference5_VT9", "", "C", 6, "табличная часть"}},
         "_Reference5* 66\n  _Reference5 60\n  _Reference5_VT9 6\n"},
        {"an owner that never comes, and tables of no object",
         {{"_Document7_VT8", "E.T", "E", 9, "табличная часть"}, {"CONFIG", "", "", 30, ""}, {"PARAMS", "", "", 20, ""}},
         "CONFIG 30\nPARAMS 20\n_Document7_VT8 9\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::size_t> order(c.tables.size());
        // next_permutation returns false once it wraps round to ascending order, so starting from
        // ascending indices is what makes the loop visit all orders: 6 for three tables, 24 for
        // four.
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        do {
            std::string orderText;
            TRowTree t;
            for (std::size_t i : order) {
                const TableIn& in = c.tables[i];
                TRowRecord r = Row(in.table, in.object, in.size);
                // The length depends on the table's index in the case, not on its turn, so a
                // group's record length tells which table it came from.
                r.RecordLength = 10 + i;
                r.TableIndex = static_cast<int>(i);
                r.Naming.Role = in.role;
                t.AddTableRow(r, in.owner);
                orderText += std::string(in.table) + " ";
            }
            SCOPED_TRACE(std::string(c.what) + ", added " + orderText);
            // Siblings' totals differ in these cases, so sorting by total leaves one possible dump
            // for any order of adding.
            t.Sort(colTotal, true);
            EXPECT_EQ(Dump(t), c.dump);
            // A group's figures are the sums of the rows right below it, at
            // every level; its fields are its label's table, its record length
            // the first table's of its object.
            t.ForEach([&](const TRowNode& n, int) {
                if (!n.Row.IsGroup) return;
                TRowRecord sum;
                uint64_t total = 0;
                for (const auto& child : n.Children) {
                    sum.DataSize += child->Row.DataSize;
                    // A child that is itself a group adds its own total, so the check covers one
                    // level at a time and the nested sums follow from it.
                    total += child->Row.TotalSize;
                }
                EXPECT_EQ(n.Row.DataSize, sum.DataSize) << n.Row.TableName;
                EXPECT_EQ(n.Row.TotalSize, total) << n.Row.TableName;
                // Guards the index used on the next line. Inside the lambda a failed ASSERT leaves
                // the current node alone, and the walk goes on to the next one.
                ASSERT_GE(n.Row.TableIndex, 0);
                EXPECT_EQ(c.tables[std::size_t(n.Row.TableIndex)].table, n.Row.TableName);
                EXPECT_EQ(n.Row.Naming.Role, "");
                // Walks the tables in the order they were added and stops at the first whose
                // object is the group's; order.size() stands for not found. With the register's
                // tables added as 1, 0, 2, 3 the first is table 1, so the group's record length
                // must be 11.
                std::size_t first = order.size();
                for (std::size_t k = 0; k < order.size() && first == order.size(); ++k)
                    if (c.tables[order[k]].object == n.Row.ObjectName) first = order[k];
                EXPECT_EQ(n.Row.RecordLength, 10 + first) << n.Row.TableName;
                EXPECT_EQ(t.FindNodeByObject(n.Row.ObjectName), &n);
            });
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Whichever object comes first keeps the top place: _A_VT1 finds no B yet, then _B_VT2 goes under
// A, and A is not moved under B afterwards. _C_VT3 names itself as owner and stays a plain row.
TEST(RowTree, AnObjectNeverGoesUnderItself) {
    // Owners named in a circle (a damaged mapping): every table stays in the tree.
    TRowTree t;
    t.AddTableRow(Row("_A_VT1", "A", 1), "B");
    t.AddTableRow(Row("_B_VT2", "B", 2), "A");
    t.AddTableRow(Row("_C_VT3", "C", 4), "C");
    t.Sort(colTotal, true);
    EXPECT_EQ(Dump(t), "_C_VT3 4\n_A_VT1* 3\n  _B_VT2 2\n  _A_VT1 1\n");
    // Three tables and the one group row made for A: group rows count as nodes.
    EXPECT_EQ(t.NodeCount(), 4u);
}

TEST(RowTree, SumsAreSixtyFourBit) {
    TRowTree t;
    // 3 * 2^30 fits in 32 unsigned bits, but twice that, 6442450944, does not: a 32-bit sum would
    // wrap to 2147483648.
    const uint64_t three = 3ull << 30;
    t.AddTableRow(Row("A", "X", three), "");
    t.AddTableRow(Row("B", "X", three), "");
    EXPECT_EQ(t.Top[0]->Row.DataSize, 2 * three);
    EXPECT_EQ(t.Top[0]->Row.TotalSize, 6442450944ull);
    EXPECT_EQ(FormatNumber(t.Top[0]->Row.TotalSize, true), "6 442 450 944");
}

TEST(RowTree, StableSortPerSiblingListBothDirections) {
    TRowTree t;
    t.AddTableRow(Row("b", "", 5), "");
    t.AddTableRow(Row("a", "", 5), "");
    t.AddTableRow(Row("c", "", 9), "");
    t.Sort(colData, true);
    EXPECT_EQ(Dump(t), "c 9\nb 5\na 5\n");
    // Descending is not ascending read backwards: b and a tie at 5 and stay in the order b, a both
    // ways.
    t.Sort(colData, false);
    EXPECT_EQ(Dump(t), "b 5\na 5\nc 9\n");
    t.Sort(-1, false); // a click on no column keeps the order
    EXPECT_EQ(Dump(t), "b 5\na 5\nc 9\n");
    t.Sort(colTable, false);
    EXPECT_EQ(Dump(t), "a 5\nb 5\nc 9\n");
    // Sort moves nodes, so each node's stored position has to be renumbered with them.
    EXPECT_EQ(t.Top[2]->IndexInParent, 2);
}

// Sizes 2 GiB and more apart, and equal ones, in every number column: a
// comparison by a difference cut to 32 bits would see 2^31 as negative and
// 2^32 as no difference.
namespace {
using test::kFarApart;

// Puts the value into the field a column is sorted by. The total is derived from its parts, so it
// is reached through DataSize, and the share through DiskSize. A number column missing from the
// switch leaves the rows equal, and the caller then fails, because ties cannot give both of the
// orders it expects.
void SetColumn(TRowRecord& r, int column, uint64_t v) {
    switch (column) {
    case colTotal:
    case colData: r.DataSize = v; break;
    case colIndex: r.IndexSize = v; break;
    case colBlob: r.BlobSize = v; break;
    case colDeletedSize: r.DeletedSize = v; break;
    case colDeletedCount: r.DeletedCount = v; break;
    case colRecords: r.RecordCount = v; break;
    case colRecordLength: r.RecordLength = v; break;
    case colFree: r.FreeSize = v; break;
    case colDisk:
    case colShare: r.DiskSize = v; break;
    default: break;
    }
}

std::string TopNames(const TRowTree& t) {
    std::string out;
    for (const auto& n : t.Top) out += n->Row.TableName;
    return out;
}
} // namespace

TEST(RowTree, NumberColumnsSortSizesFarApart) {
    for (int column = 0; column < ColumnCount; ++column) {
        if (IsTextColumn(column)) continue;
        SCOPED_TRACE(ColumnInfo(column).Title);
        TRowTree t;
        for (const auto& [name, v] : kFarApart) {
            TRowRecord r = Row(name, "", 0);
            r.RecordLength = 0;
            // The same file size in each row, so the rows differ by nothing but their name and the
            // value SetColumn writes.
            r.FileBytes = 1ull << 40;
            SetColumn(r, column, v);
            t.AddTableRow(r, "");
        }
        t.Sort(column, false);
        EXPECT_EQ(TopNames(t), "abcde"); // the two equal ones in the order added
        t.Sort(column, true);
        // The equal pair a, b moves to the end but is not turned round.
        EXPECT_EQ(TopNames(t), "edcab");
    }
}

// The order of the top rows for each column and direction: sizes further
// apart than an int can hold, text through the compare given (byte order by
// default), and ties (a column outside the table) keeping the order the rows
// came in.
TEST(RowTree, SortOrdersRowsByTheCoreComparator) {
    // Cut to 32 bits, 2^32 + 5 would tie with the two rows of 5, and 2^31 + 5 would turn negative.
    // The four object names differ, so no group forms and the rows stay at the top.
    const auto build = [] {
        TRowTree t;
        t.AddTableRow(Row("b", "Y", (1ull << 32) + 5), "");
        t.AddTableRow(Row("a", "Z", 5), "");
        t.AddTableRow(Row("c", "X", (1ull << 31) + 5), "");
        t.AddTableRow(Row("B", "W", 5), "");
        return t;
    };
    const auto names = [](const TRowTree& t) {
        std::string out;
        for (const auto& n : t.Top) out += (out.empty() ? "" : " ") + n->Row.TableName;
        return out;
    };
    const TTextCompare reversed = [](std::string_view x, std::string_view y) { return y.compare(x); };
    struct Case {
        int column;
        bool descending;
        TTextCompare compare;
        const char* order;
    };
    // An empty compare selects byte order, in which B comes before a. For the sizes, a and B tie
    // at 5 and keep that order in both directions. Columns -1 and ColumnCount lie just outside the
    // table on either side and leave the order of adding, b a c B.
    const Case cases[] = {
        {colData, false, {}, "a B c b"},        {colData, true, {}, "b c a B"},  {colTotal, false, {}, "a B c b"},
        {colTable, false, {}, "B a b c"},       {colTable, true, {}, "c b a B"}, {colObject, false, {}, "B c b a"},
        {colTable, false, reversed, "c b a B"}, {-1, false, {}, "b a c B"},      {ColumnCount, true, {}, "b a c B"},
    };
    for (const Case& c : cases) {
        TRowTree t = build();
        t.Sort(c.column, c.descending, c.compare);
        EXPECT_EQ(names(t), c.order) << "column " << c.column << (c.descending ? " descending" : "");
        for (std::size_t i = 0; i < t.Top.size(); ++i) EXPECT_EQ(t.Top[i]->IndexInParent, int(i));
        // The comparator the sort orders by agrees with the order it gave.
        for (std::size_t i = 1; i < t.Top.size(); ++i) {
            // CompareRows knows no direction, so a descending sort is checked by the opposite
            // sign; 0 passes both ways because ties are allowed.
            const int cmp = CompareRows(t.Top[i - 1]->Row, t.Top[i]->Row, c.column, c.compare);
            EXPECT_TRUE(c.descending ? cmp >= 0 : cmp <= 0) << "column " << c.column << " at " << i;
        }
    }
}

TEST(FormatNumber, Separators) {
    struct Case {
        uint64_t v;
        const char* with;
        const char* without;
    };
    // 999 and 1000 lie on either side of the first separator; the last two values are the largest
    // that 32 and 64 unsigned bits hold.
    const Case cases[] = {{0, "0", "0"},
                          {999, "999", "999"},
                          {1000, "1 000", "1000"},
                          {1234567, "1 234 567", "1234567"},
                          {4294967295ull, "4 294 967 295", "4294967295"},
                          {18446744073709551615ull, "18 446 744 073 709 551 615", "18446744073709551615"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.v, true), c.with);
        EXPECT_EQ(FormatNumber(c.v, false), c.without);
    }
}

TEST(FormatNumber, RussianPluralOfACount) {
    // The last digit picks the form, except that 11 to 14 take the third one, also at the end of a
    // longer number such as 111. 4294967297 ends in 97 and takes the third form; cut to 32 bits it
    // would be 1 and take the first.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "таблиц"},   {1, "таблица"},  {2, "таблицы"},   {4, "таблицы"},    {5, "таблиц"},
        {11, "таблиц"},  {12, "таблиц"},  {14, "таблиц"},   {21, "таблица"},   {22, "таблицы"},
        {111, "таблиц"}, {112, "таблиц"}, {101, "таблица"}, {1004, "таблицы"}, {4294967297ull, "таблиц"}};
    for (const auto& [n, word] : cases) EXPECT_STREQ(RussianPlural(n, "таблица", "таблицы", "таблиц"), word) << n;
}

// Every figure a group row carries is the sum of its children's; one case per
// figure, so a figure left out of the sum fails by name.
TEST(RowTree, GroupRowsSumEveryFigure) {
    // A pointer to member lets one loop body set and read whichever figure the case names.
    struct Figure {
        const char* name;
        uint64_t TRowRecord::*field;
    };
    const Figure figures[] = {
        {"DataSize", &TRowRecord::DataSize},         {"IndexSize", &TRowRecord::IndexSize},
        {"BlobSize", &TRowRecord::BlobSize},         {"DeletedSize", &TRowRecord::DeletedSize},
        {"DeletedCount", &TRowRecord::DeletedCount}, {"RecordCount", &TRowRecord::RecordCount},
        {"FreeSize", &TRowRecord::FreeSize},         {"Pages", &TRowRecord::Pages},
        {"DiskSize", &TRowRecord::DiskSize},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        TRowTree t;
        TRowRecord a = Row("_Reference1", "Справочники.А", 0);
        TRowRecord b = Row("_Reference1_VT2", "Справочники.А.Т", 0);
        TRowRecord c = Row("_Reference1_VT3", "Справочники.А.У", 0);
        // 2^33 cut to 32 bits is 0, so a narrow sum would give 12 instead of 2^33 + 12.
        a.*f.field = 1ull << 33;
        b.*f.field = 5;
        c.*f.field = 7;
        t.AddTableRow(a, "");
        t.AddTableRow(b, "Справочники.А");
        t.AddTableRow(c, "Справочники.А");
        ASSERT_EQ(t.Top.size(), 1u);
        const TRowRecord& group = t.Top[0]->Row;
        EXPECT_TRUE(group.IsGroup);
        EXPECT_EQ(group.*f.field, (1ull << 33) + 12);
        // The group's own table keeps its own figure in its child row.
        ASSERT_EQ(t.Top[0]->Children.size(), 3u);
        // The section added second went ahead of the owner's table and the third was appended, so
        // the owner's own row is at index 1.
        EXPECT_EQ(t.Top[0]->Children[1]->Row.TableName, "_Reference1");
        EXPECT_EQ(t.Top[0]->Children[1]->Row.*f.field, 1ull << 33);
    }
}
