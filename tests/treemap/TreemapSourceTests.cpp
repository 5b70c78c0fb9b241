// What the picture takes from an analysis run: the tables that failed are
// left out and counted, the file's size gives the tooltips their share.
#include <gtest/gtest.h>

#include <memory>

#include "analysis/Analysis.h"
#include "lowlevel/ByteSource.h"
#include "testdb/DbWriter.h"
#include "render/treemap/TreemapSource.h"
#include "render/treemap/TreemapText.h"

using namespace morvane;
namespace fx = morvane::fixtures;

namespace {

// One 16-byte field is enough here: the tables of a test differ only in name and number of
// records, which gives them different sizes.
fx::TableLayout DataTable(const std::string& name, uint64_t records) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"_IDRRef", "B", false, 16}};
    t.bulk = fx::BulkRecords{records, 0, {}, {}};
    return t;
}

} // namespace

TEST(TreemapSource, FailedTablesAreLeftOutAndCounted) {
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.tables = {DataTable("_Reference1", 500), DataTable("_Reference2", 300), DataTable("_Reference3", 200)};
    // A description that does not parse: the table reports an error.
    db.tables[1].descriptionOverride = "{\"_Reference2\",0,{\"Fields\",{";
    const fx::Bytes image = fx::BuildImage(db);
    TAnalysis a;
    ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(image), "test.1CD", true));
    // Makes sure the broken description really caused an error. Without it a table that loaded
    // well would make the counts below fail for an unclear reason.
    ASSERT_FALSE(a.Manager()->Tables()[1].Error.empty());

    // The predicate comes from the analysis and must be built from the same run as the rows.
    const TTreemap map = BuildTreemap(a.Rows(), TTreemapMeasure::Total, FailedTablesOf(a));
    EXPECT_EQ(map.FailedTables, 1u);
    EXPECT_EQ(map.Tables, 2u);
    ForEachTreemapTable(map.Root, [](const TTreemapNode& t) { EXPECT_NE(t.Name, "_Reference2"); });
    EXPECT_NE(TreemapCaption(map).find("без 1 таблицы с ошибками"), std::string::npos) << TreemapCaption(map);
    // The size is that of the whole image, not the sum of the tables, so the shares of the file in
    // the tooltips need not add up to 100 %.
    EXPECT_EQ(AnalysedFileSize(a), image.size());

    // Without the predicate the table is judged by its size alone.
    const TTreemap all = BuildTreemap(a.Rows(), TTreemapMeasure::Total);
    // The count covers only tables named by a predicate, so with none given it stays zero even
    // though the analysis holds an error.
    EXPECT_EQ(all.FailedTables, 0u);
}

TEST(TreemapSource, TableTipNamesObjectTableSizesAndShares) {
    TRowTree rows;
    TRowRecord doc;
    doc.TableName = "_Document12";
    doc.ObjectName = "Документы.Заказ";
    doc.DataSize = 3000;
    doc.IndexSize = 1000;
    doc.TotalSize = 4000;
    rows.AddTableRow(doc, "");
    // The copy brings along 3000 of data and 1000 of indexes; with 4000 of blobs the total is
    // 8000. The first row has no disk size, which the disk picture below depends on.
    TRowRecord vt = doc;
    vt.TableName = "_Document12_VT30";
    vt.ObjectName = "Документы.Заказ.ТабличныеЧасти.Товары";
    vt.BlobSize = 4000;
    vt.TotalSize = 8000;
    vt.DiskSize = 4096;
    rows.AddTableRow(vt, "Документы.Заказ");
    const TTreemap map = BuildTreemap(rows, TTreemapMeasure::Total);
    // The path goes from kind to object to table. The tabular section comes first among the
    // object's tables because 8000 is larger than 4000.
    const TTreemapNode& goods = map.Root.Children[0].Children[0].Children[0];
    ASSERT_EQ(goods.Name, "_Document12_VT30");
    // Three different wholes are used here: 4096 on disk of the 16000-byte file is 25,6 %, the
    // total of 8000 of the same file is 50,0 %, and 8000 of the 12000 in the picture is 66,7 %.
    EXPECT_EQ(TreemapTableTip(goods, map, 16000, true),
              "Документы.Заказ\n"
              "Таблица: _Document12_VT30 (Документы.Заказ.ТабличныеЧасти.Товары)\n"
              "Всего: 8 000\n"
              "Размер данных: 3 000\n"
              "Размер индексов: 1 000\n"
              "Размер блобов: 4 000\n"
              "На диске: 4 096\n"
              "% файла: 25,6 %\n"
              "доля «Всего»: 50,0 % файла\n"
              "Доля картинки: 66,7 %");
    // "% файла" of an object is its "На диске" too; on the disk picture the
    // two shares are one.
    const TTreemapNode& order = map.Root.Children[0].Children[0];
    // The object adds up its tables: 4096 on disk is still 25,6 %, but the total is now 12000 of
    // 16000, or 75,0 %.
    EXPECT_NE(TreemapGroupTip(order, map, 16000, true).find("\n% файла: 25,6 %\nдоля «Всего»: 75,0 % файла\n"),
              std::string::npos)
        << TreemapGroupTip(order, map, 16000, true);
    // Only the tabular section has a disk size, so it fills this picture alone.
    const TTreemap disk = BuildTreemap(rows, TTreemapMeasure::Disk);
    const std::string diskTip = TreemapTableTip(disk.Root.Children[0].Children[0].Children[0], disk, 16000, true);
    EXPECT_NE(diskTip.find("\n% файла: 25,6 %\nДоля картинки: 100,0 %"), std::string::npos) << diskTip;
    // The search is case-sensitive: the line "Доля картинки" starts with a capital and does not
    // match, so only the share of the measure is ruled out.
    EXPECT_EQ(diskTip.find("доля"), std::string::npos) << diskTip;
    const TTreemap blobs = BuildTreemap(rows, TTreemapMeasure::Blob);
    // With a file size of 0 there is nothing to divide by, and the lines about the file are
    // dropped. The false flag goes with numbers that have no spaces between groups of digits.
    const std::string tip = TreemapTableTip(blobs.Root.Children[0].Children[0].Children[0], blobs, 0, false);
    EXPECT_NE(tip.find("\nРазмер блобов: 4000\nНа диске: 4096\nДоля картинки: 100,0 %"), std::string::npos) << tip;
    EXPECT_EQ(tip.find("% файла"), std::string::npos);
}
