/*
 * Checks how MakeExportView flattens a row tree for the renderers: the options choose the columns,
 * and the tree becomes a list of rows, each a node with its level. Columns are compared by
 * identity and in order, so a missing, extra or moved column fails its case. A separate test fills
 * records by hand and compares the kind that KindOfRow gives them. The trees come from shared test
 * helpers, and the expected names, levels and widths hold for those trees only.
 */
#include <gtest/gtest.h>

#include "render/ExportView.h"
#include "analysis/RowKind.h"
#include "tests/export/SampleTree.h"

namespace morvane {
namespace {

// Keeps the order of the view, so one vector comparison checks both which columns are present and
// where they stand.
std::vector<int> Identities(const TExportView& v) {
    std::vector<int> ids;
    for (const auto& c : v.Columns) ids.push_back(c.Column);
    return ids;
}

TEST(ExportView, ColumnsFollowBuildAndSwitches) {
    struct Case {
        const char* name;
        TViewOptions options;
        std::vector<int> columns;
    };
    // Hiding deleted takes out 6 to 9. The plain variant ends at 7, so 8 and 9 are absent even
    // with deleted shown. Column 10 needs WithFree and follows directly on 5 when 6 to 9 are
    // hidden.
    const Case cases[] = {
        {"full", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"full without deleted", {.ShowDeleted = false}, {0, 1, 2, 3, 4, 5}},
        {"full with free", {.WithFree = true}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"free without deleted", {.ShowDeleted = false, .WithFree = true}, {0, 1, 2, 3, 4, 5, 10}},
        {"plain", {.Plain = true}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"plain without deleted", {.ShowDeleted = false, .Plain = true}, {0, 1, 2, 3, 4, 5}},
    };
    const TRowTree tree = test::MakeSampleTree();
    for (const Case& c : cases) {
        const TExportView v = MakeExportView(tree, c.options);
        EXPECT_EQ(Identities(v), c.columns) << c.name;
        EXPECT_EQ(v.Plain, c.options.Plain) << c.name;
    }
}

TEST(ExportView, ColumnsCarryWidthAndAlignment) {
    const TExportView v = MakeExportView(test::SampleTree());
    EXPECT_EQ(v.Columns[0].Width, 120);
    EXPECT_EQ(v.Columns[0].Align, TAlign::Left);
    EXPECT_EQ(v.Columns[1].Width, 300);
    EXPECT_EQ(v.Columns[1].Align, TAlign::Left);
    EXPECT_EQ(v.Columns[6].Width, 85);
    for (std::size_t i = 2; i < v.Columns.size(); ++i) EXPECT_EQ(v.Columns[i].Align, TAlign::Right) << i;
}

TEST(ExportView, RowsAreDepthFirstWithGroupsExpanded) {
    const TRowTree tree = test::MakeSampleTree();
    const TExportView v = MakeExportView(tree, {.Separate = false, .FilePath = "/db/1Cv8.1CD"});
    ASSERT_EQ(v.Rows.size(), 4u);
    // The group and the first table below it share the name _Reference10; in this list only the
    // level tells them apart, 0 for the group and 1 for the table.
    const std::pair<const char*, int> expected[] = {
        {"_Reference10", 0}, {"_Reference10", 1}, {"_Reference10_VT11", 1}, {"_Document20", 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(v.Rows[i].Node->Row.TableName, expected[i].first) << i;
        EXPECT_EQ(v.Rows[i].Level, expected[i].second) << i;
    }
    EXPECT_TRUE(v.Rows[0].Node->Row.IsGroup);
    EXPECT_EQ(v.DeepestLevel, 1);
    EXPECT_FALSE(v.Separate);
    EXPECT_EQ(v.FilePath, "/db/1Cv8.1CD");

    EXPECT_EQ(MakeExportView(test::FlatTree()).DeepestLevel, 0);
    EXPECT_TRUE(MakeExportView(test::EmptyTree()).Rows.empty());
}

// Kinds as the file's breakdown counts them: only the platform's own tables
// are "Платформа"; shared tables of a kind, sub-tables named by their owner
// and tables missing from the data schema belong to their kind.
TEST(RowKind, KindsAsTheBreakdownCountsThem) {
    // The expected kind is the text before the first point or before " (": "Справочники.Товары"
    // gives "Справочники". With every text empty, the unknown flag decides between the last two
    // cases.
    struct Case {
        const char *object, *owner, *role, *purpose;
        bool platform, unknown;
        const char* kind;
    } cases[] = {
        {"Справочники.Товары", "", "", "", false, false, "Справочники"},
        {"Документы.Заказ.ТабличныеЧасти.Товары", "", "", "", false, false, "Документы"},
        {"", "", "", "", true, false, "Платформа"},
        {"", "Справочники (общая таблица: предопределённые данные)", "", "", false, false, "Справочники"},
        {"", "Константы (общая таблица)", "", "", false, false, "Константы"},
        {"", "РегистрыНакопления.Остатки", "итоги", "", false, false, "РегистрыНакопления"},
        {"", "", "", "Документы (нет в схеме данных)", false, true, "Документы"},
        {"", "", "", "", false, true, "Нет в схеме данных"},
        {"", "", "", "", false, false, "Платформа"},
    };
    for (const Case& c : cases) {
        TRowRecord r;
        r.ObjectName = c.object;
        r.Naming.Owner = c.owner;
        r.Naming.Role = c.role;
        r.Naming.Purpose = c.purpose;
        r.Naming.Platform = c.platform;
        r.Naming.Unknown = c.unknown;
        EXPECT_EQ(KindOfRow(r), c.kind) << c.object << " / " << c.owner << c.purpose;
    }
}

} // namespace
} // namespace morvane
