// Building and sorting the row tree.
#include <gtest/gtest.h>

#include "FormatNumber.h"
#include "Rows.h"

using namespace morvane;

namespace {
TRowRecord Row(std::string table, std::string object, uint64_t data, uint64_t index = 0) {
    TRowRecord r;
    r.TableName = std::move(table);
    r.ObjectName = std::move(object);
    r.DataSize = data;
    r.IndexSize = index;
    r.RecordLength = data % 100 + 1;
    return r;
}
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
    EXPECT_EQ(t.Top[0]->Row.RecordLength, 1u);

    TRowTree u;
    u.AddTableRow(Row("_Document12_VT30", "D.T", 10), "D");
    u.AddTableRow(Row("_Document12", "D", 100), "");
    EXPECT_EQ(Dump(u), "_Document12_VT30 10\n_Document12 100\n");

    TRowTree v;
    v.AddTableRow(Row("A", "X", 1), "");
    v.AddTableRow(Row("B", "X", 2), "");
    v.AddTableRow(Row("C", "X", 4), "");
    v.AddTableRow(Row("N1", "", 8), "");
    v.AddTableRow(Row("N2", "", 16), "");
    EXPECT_EQ(Dump(v), "A* 7\n  B 2\n  A 1\n  C 4\nN1 8\nN2 16\n");
}

TEST(RowTree, FindNodeByObjectFollowsDepthFirstOrder) {
    // A later top-level row and an earlier group's child with the same object
    // name: the child comes first depth-first.
    TRowTree t;
    t.AddTableRow(Row("_Doc1", "D", 1), "");
    t.AddTableRow(Row("_X_VT2", "D.T", 1), "Nobody"); // no owner row: top level
    t.AddTableRow(Row("_Doc1_VT3", "D.T", 1), "D");   // under _Doc1, before _X_VT2 depth-first
    ASSERT_NE(t.FindNodeByObject("D.T"), nullptr);
    EXPECT_EQ(t.FindNodeByObject("D.T")->Row.TableName, "_Doc1_VT3");
    t.AddTableRow(Row("_Y", "D.T", 5), "");
    // Sums go to the direct parent only.
    EXPECT_EQ(Dump(t), "_Doc1* 2\n  _Doc1_VT3* 6\n    _Y 5\n    _Doc1_VT3 1\n  _Doc1 1\n_X_VT2 1\n");
    EXPECT_EQ(t.FindNodeByObject(""), nullptr);
}

TEST(RowTree, SumsAreSixtyFourBit) {
    TRowTree t;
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
    t.Sort(colData, false);
    EXPECT_EQ(Dump(t), "b 5\na 5\nc 9\n");
    t.Sort(-1, false); // a click on no column keeps the order
    EXPECT_EQ(Dump(t), "b 5\na 5\nc 9\n");
    t.Sort(colTable, false);
    EXPECT_EQ(Dump(t), "a 5\nb 5\nc 9\n");
    EXPECT_EQ(t.Top[2]->IndexInParent, 2);
}

TEST(FormatNumber, Separators) {
    struct Case {
        uint64_t v;
        const char* with;
        const char* without;
    };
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

// Every figure a group row carries is the sum of its children's; one case per
// figure, so a figure left out of the sum fails by name.
TEST(RowTree, GroupRowsSumEveryFigure) {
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
        EXPECT_EQ(t.Top[0]->Children[1]->Row.TableName, "_Reference1");
        EXPECT_EQ(t.Top[0]->Children[1]->Row.*f.field, 1ull << 33);
    }
}
