// The picture's hierarchy built from the row tree, and its nested layout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/treemap/Treemap.h"

using namespace morvane;

namespace {

// The disk size is independent of the total, which is data plus blobs. The tests use this to tell
// the measures apart.
TRowRecord Row(const std::string& table, const std::string& object, uint64_t data, uint64_t blob = 0,
               uint64_t disk = 0) {
    TRowRecord r;
    r.TableName = table;
    r.ObjectName = object;
    r.DataSize = data;
    r.BlobSize = blob;
    r.TotalSize = data + blob;
    r.DiskSize = disk;
    return r;
}

// A document with a tabular section, a register with its totals table, two
// catalogs, the platform's tables, one empty table and one that failed.
TRowTree SampleRows() {
    // The ten rows add up to 21700 in total, 5300 in blobs (three tables) and 16384 on disk (three
    // tables). The tests below use these sums, so a changed row means changed numbers there.
    TRowTree t;
    t.AddTableRow(Row("_Document12", "Документы.Заказ", 5000, 1000, 8192), "");
    t.AddTableRow(Row("_Document12_VT30", "Документы.Заказ.ТабличныеЧасти.Товары", 3000, 0, 4096), "Документы.Заказ");
    t.AddTableRow(Row("_AccumRg5", "РегистрыНакопления.Остатки", 2000), "");
    t.AddTableRow(Row("_AccumRgT6", "РегистрыНакопления.Остатки", 500), "");
    t.AddTableRow(Row("_Reference1", "Справочники.Товары", 4000, 4000, 4096), "");
    t.AddTableRow(Row("_Reference2", "Справочники.Склады", 100), "");
    t.AddTableRow(Row("_Reference3", "Справочники.Пустой", 0), "");
    t.AddTableRow(Row("CONFIG", "", 700, 300), "");
    t.AddTableRow(Row("PARAMS", "", 200), "");
    t.AddTableRow(Row("_Broken9", "Документы.Сломанный", 900), "");
    t.Sort(colTotal, true);
    return t;
}

// Returns null when there is no such child, so callers assert before using it. The pointer leads
// into the node's own children and is valid only while they stay in place.
const TTreemapNode* Child(const TTreemapNode& n, const std::string& name) {
    for (const auto& c : n.Children)
        if (c.Name == name) return &c;
    return nullptr;
}

// Goes down the whole branch. Each level is compared with its direct parent, which by recursion
// keeps the tables within the top node too, up to rounding.
void ExpectInside(const TTreemapNode& n) {
    for (const auto& c : n.Children) {
        EXPECT_GE(c.Rect.X, n.Rect.X - 1e-9) << c.Name;
        EXPECT_GE(c.Rect.Y, n.Rect.Y - 1e-9) << c.Name;
        EXPECT_LE(c.Rect.Right(), n.Rect.Right() + 1e-9) << c.Name;
        EXPECT_LE(c.Rect.Bottom(), n.Rect.Bottom() + 1e-9) << c.Name;
        // Compares addresses, not contents: the link must lead to this very node, not to a copy.
        EXPECT_EQ(c.Parent, &n);
        ExpectInside(c);
    }
}

} // namespace

TEST(Treemap, KindsObjectsTables) {
    const TRowTree rows = SampleRows();
    const TFailedTable failed = [](const TRowRecord& r) { return r.TableName == "_Broken9"; };
    const TTreemap map = BuildTreemap(rows, TTreemapMeasure::Total, failed);

    // Each of the ten rows is counted once: 8 shown, 1 empty and 1 failed. The failed table has a
    // size of 900, so it is not counted as empty.
    EXPECT_EQ(map.Tables, 8u);
    EXPECT_EQ(map.EmptyTables, 1u);
    EXPECT_EQ(map.FailedTables, 1u);
    // 20800 in all, which is the 21700 of the rows less the 900 of the failed table.
    EXPECT_EQ(map.Root.Size, 6000u + 3000 + 2000 + 500 + 8000 + 100 + 1000 + 200);
    // Largest kind first.
    ASSERT_EQ(map.Kinds, (std::vector<std::string>{"Документы", "Справочники", "РегистрыНакопления", "Платформа"}));

    const TTreemapNode* docs = Child(map.Root, "Документы");
    ASSERT_TRUE(docs);
    EXPECT_EQ(docs->Level, TTreemapLevel::Kind);
    ASSERT_EQ(docs->Children.size(), 1u); // the failed document is left out
    const TTreemapNode& order = docs->Children[0];
    EXPECT_EQ(order.Name, "Документы.Заказ");
    EXPECT_EQ(order.Label, "Заказ");
    EXPECT_EQ(order.Size, 9000u);
    ASSERT_EQ(order.Children.size(), 2u);
    EXPECT_EQ(order.Children[0].Name, "_Document12");
    EXPECT_EQ(order.Children[0].Label, "Заказ");
    // A tabular section's tile names its owner: "Заказ.Товары", not "Товары".
    EXPECT_EQ(order.Children[1].Label, "Заказ.Товары");
    EXPECT_EQ(order.Children[1].Row->Row.TableName, "_Document12_VT30");

    const TTreemapNode* reg = Child(*Child(map.Root, "РегистрыНакопления"), "РегистрыНакопления.Остатки");
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->Children.size(), 2u);
    // Both register tables belong to one object, and neither is a tabular section. The second is
    // labelled with its table name, which tells the two tiles apart.
    EXPECT_EQ(reg->Children[1].Label, "_AccumRgT6");

    const TTreemapNode* platform = Child(map.Root, "Платформа");
    ASSERT_TRUE(platform);
    // Tables without an object name are not merged: each becomes an object of its own with a
    // single table, so tables lie at the same depth under every kind.
    ASSERT_EQ(platform->Children.size(), 2u);
    EXPECT_EQ(platform->Children[0].Name, "CONFIG");
    EXPECT_EQ(platform->Children[0].Label, "CONFIG");
    EXPECT_EQ(platform->Children[0].Children.size(), 1u);
    for (const auto& k : map.Root.Children)
        for (const auto& o : k.Children) {
            EXPECT_EQ(o.Kind, k.Kind);
            for (const auto& t : o.Children) EXPECT_EQ(t.Kind, k.Kind);
        }
}

// Sizes 2 GiB and more apart, and equal ones, among objects and among one
// object's tables: larger first, equal sizes by name.
TEST(Treemap, SizesFarApartLargestFirst) {
    constexpr uint64_t base = 7;
    // The gaps show a comparison that narrows the 64-bit difference to 32 bits: 2^32 would become
    // 0 and make _d equal to _a, and 2^31 would turn negative. _a and _b are truly equal and go by
    // name.
    const std::pair<const char*, uint64_t> far[] = {{"_e", base + (1ull << 32) + 1},
                                                    {"_a", base},
                                                    {"_c", base + (1ull << 31)},
                                                    {"_b", base},
                                                    {"_d", base + (1ull << 32)}};
    // The rows are not sorted here, so the order seen below can only come from building the map.
    TRowTree rows;
    for (const auto& [name, v] : far) {
        rows.AddTableRow(Row(name, "", v), ""); // platform tables: objects of their own
        rows.AddTableRow(Row(std::string("_Reference1") + name, "Справочники.Т", v), ""); // tables of one object
    }
    const TTreemap map = BuildTreemap(rows, TTreemapMeasure::Total);
    // Joins the children's names in order, so one comparison checks the whole sequence. The skip
    // cuts off a common prefix.
    const auto names = [](const TTreemapNode& n, std::size_t skip) {
        std::string s;
        for (const auto& c : n.Children) s += c.Name.substr(skip) + " ";
        return s;
    };
    const TTreemapNode* platform = Child(map.Root, "Платформа");
    ASSERT_TRUE(platform);
    EXPECT_EQ(names(*platform, 0), "_e _d _c _a _b ");
    const TTreemapNode* catalogs = Child(map.Root, "Справочники");
    ASSERT_TRUE(catalogs);
    ASSERT_EQ(catalogs->Children.size(), 1u);
    // The skip of 11 is the length of "_Reference1", which leaves the same endings as in the
    // platform's list.
    EXPECT_EQ(names(catalogs->Children[0], 11), "_e _d _c _a _b ");
}

TEST(Treemap, MeasuresPickTheirColumn) {
    const TRowTree rows = SampleRows();
    struct {
        TTreemapMeasure Measure;
        uint64_t Sum;
        std::size_t Tables;
    } cases[] = {
        {TTreemapMeasure::Total, 21700, 9},
        {TTreemapMeasure::Blob, 5300, 3},
        {TTreemapMeasure::Disk, 16384, 3},
    };
    for (const auto& c : cases) {
        // No predicate is passed, so the table treated as failed in the first test is counted
        // here: 9 tables and 21700, against 8 and 20800 there.
        const TTreemap map = BuildTreemap(rows, c.Measure);
        EXPECT_EQ(map.Root.Size, c.Sum) << TreemapMeasureTitle(c.Measure);
        EXPECT_EQ(map.Tables, c.Tables) << TreemapMeasureTitle(c.Measure);
        // A table with a zero in the chosen column counts as empty for that measure: 7 of them for
        // blobs and for the disk, 1 for the total.
        EXPECT_EQ(map.Tables + map.EmptyTables, 10u);
    }
    EXPECT_EQ(ParseTreemapMeasure("disk"), TTreemapMeasure::Disk);
    EXPECT_EQ(ParseTreemapMeasure("blob"), TTreemapMeasure::Blob);
    EXPECT_EQ(ParseTreemapMeasure("total"), TTreemapMeasure::Total);
    // Names are matched with their case, and an unknown one gives an empty result instead of a
    // default measure.
    EXPECT_FALSE(ParseTreemapMeasure("Total"));
}

TEST(Treemap, AllZeroMeasureGivesAnEmptyPicture) {
    TRowTree rows;
    rows.AddTableRow(Row("_Reference1", "Справочники.Товары", 4000), "");
    rows.AddTableRow(Row("CONFIG", "", 700), "");
    TTreemap map = BuildTreemap(rows, TTreemapMeasure::Disk);
    EXPECT_TRUE(map.Empty());
    EXPECT_EQ(map.EmptyTables, 2u);
    EXPECT_TRUE(map.Kinds.empty());
    LayoutTreemap(map.Root, {0, 0, 100, 100});
    // The root has no children but still takes the bounds, so a point inside them finds the root
    // itself and not null.
    EXPECT_EQ(TreemapNodeAt(map.Root, 50, 50), &map.Root);

    const TRowTree empty;
    const TTreemap none = BuildTreemap(empty, TTreemapMeasure::Total);
    EXPECT_TRUE(none.Empty());
}

TEST(Treemap, NestedLayoutKeepsAreasInProportionAcrossThePicture) {
    const TRowTree rows = SampleRows();
    TTreemap map = BuildTreemap(rows, TTreemapMeasure::Total);
    // The top is at 30, not 0, so a layout that forgets the offset of its bounds fails.
    const TRect bounds{0, 30, 1000, 600};
    LayoutTreemap(map.Root, bounds);
    ExpectInside(map.Root);
    double area = 0;
    ForEachTreemapTable(map.Root, [&](const TTreemapNode& t) {
        // Each level divides its parent's area by size, so the shares multiply out to the table's
        // share of the whole. The table of 900 gets 600000 * 900 / 21700, about 24885.
        EXPECT_NEAR(t.Rect.Area(), bounds.Area() * t.Size / map.Root.Size, 1e-6) << t.Name;
        area += t.Rect.Area();
    });
    EXPECT_NEAR(area, bounds.Area(), 1e-6);

    // Hit tests land on tables, and zooming lays one kind out alone.
    const TTreemapNode* hit = TreemapNodeAt(map.Root, 1, 31);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Level, TTreemapLevel::Table);
    // The height of 10 is above the picture, which starts at 30, so nothing is hit.
    EXPECT_EQ(TreemapNodeAt(map.Root, 1, 10), nullptr);
    TTreemapNode& docs = map.Root.Children[0];
    // Gives the kind the full bounds and overwrites its rectangles, so they no longer fit the
    // root's layout. Only this branch is checked afterwards.
    LayoutTreemap(docs, bounds);
    ExpectInside(docs);
}

TEST(Treemap, MovedPictureKeepsItsLinks) {
    const TRowTree rows = SampleRows();
    TTreemap a = BuildTreemap(rows, TTreemapMeasure::Total);
    // The root is a member of the map, so a move gives it a new address, and the kinds must be
    // pointed at the new root. Both the move constructor and the move assignment have to do this.
    TTreemap b = std::move(a);
    for (const auto& k : b.Root.Children) EXPECT_EQ(k.Parent, &b.Root);
    TTreemap c;
    c = std::move(b);
    for (const auto& k : c.Root.Children) {
        EXPECT_EQ(k.Parent, &c.Root);
        for (const auto& o : k.Children) EXPECT_EQ(o.Parent, &k);
    }
}

// The kind is the text before the first dot. An empty name, one without a dot or one that starts
// with a dot has no such text and goes to the platform.
TEST(Treemap, KindOfAnObjectName) {
    EXPECT_EQ(KindOfObject("Справочники.Номенклатура"), "Справочники");
    EXPECT_EQ(KindOfObject("Документы.Заказ.ТабличныеЧасти.Товары"), "Документы");
    EXPECT_EQ(KindOfObject(""), "Платформа");
    EXPECT_EQ(KindOfObject("БезТочки"), "Платформа");
    EXPECT_EQ(KindOfObject(".Странное"), "Платформа");
}
