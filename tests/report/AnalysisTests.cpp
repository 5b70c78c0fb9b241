// The whole analysis on fixture databases: configuration in either layout,
// names, groups, and the failures that must be absorbed.
#include <cstring>
#include <regex>

#include <gtest/gtest.h>

#include "analysis/Analysis.h"
#include "analysis/ConfigLoader.h"
#include "testdb/ConfigTables.h"
#include "testdb/Deflate.h"
#include "render/JsonReport.h"

using namespace morvane;
namespace fx = morvane::fixtures;

namespace {

struct Demo {
    fx::ConfigFiles files;
    std::map<std::string, std::string> keyOf; // object/section name -> table key
};

// A configuration with a document (two tabular sections), a catalog, a
// register, a constant and an enumeration.
fx::ConfigFiles SmallConfig() {
    fx::ConfigBuilder b;
    // Fixed GUIDs let tests name any object or file again through MakeGuid; the configuration and
    // its main file use numbers well away from those of the objects.
    b.ConfigGuid(fx::MakeGuid(7001)).MainFileGuid(fx::MakeGuid(7002));
    fx::ConfigObject doc("Заказ", fx::MakeGuid(100));
    doc.tabularSections = {{"Товары", fx::MakeGuid(101)}, {"Услуги", fx::MakeGuid(102)}};
    b.Add(fx::ConfigKind::Documents, doc);
    b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("Склады", fx::MakeGuid(110)));
    b.Add(fx::ConfigKind::AccumRegs, fx::ConfigObject("Остатки", fx::MakeGuid(120)));
    b.Add(fx::ConfigKind::Constants, fx::ConfigObject("Валюта", fx::MakeGuid(130)));
    b.Add(fx::ConfigKind::Enums, fx::ConfigObject("Виды", fx::MakeGuid(140)));
    return b.Build();
}

// A table with a single 16-byte field and bulk records in place of written-out ones. Callers give
// their tables different sizes, so the sums and the order of rows can be told apart.
fx::TableLayout DataTable(const std::string& name, uint64_t size) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"_IDRRef", "B", false, 16}};
    t.bulk = fx::BulkRecords{size, 0, {}, {}};
    return t;
}

// Builds the database image in memory and runs the whole analysis on it. LoadDatabase is expected
// to succeed even for a damaged configuration, which shows only in Config(). The check is EXPECT
// and not ASSERT because a fatal gtest assertion cannot be used in a function that returns a
// value.
std::unique_ptr<TAnalysis> Analyse(const fx::DbLayout& db, bool deleted = true) {
    auto a = std::make_unique<TAnalysis>();
    auto src = std::make_shared<TMemorySource>(fx::BuildImage(db));
    EXPECT_TRUE(a->LoadDatabase(src, "test.1CD", deleted));
    return a;
}

// Writes one line per row, indented two spaces per level. A group and its first child can carry
// the same table and object name, so the [group] mark is what separates them in the text the tests
// search for.
std::string Dump(const TRowTree& rows) {
    std::string out;
    rows.ForEach([&](const TRowNode& n, int level) {
        out += std::string(level * 2, ' ') + n.Row.TableName + " | " + n.Row.ObjectName +
               (n.Row.IsGroup ? " [group]" : "") + "\n";
    });
    return out;
}

// Builds a database whose tables match SmallConfig. The order matters to callers: CONFIG must stay
// at index 0, where tests replace or damage it, and PARAMS at index 1, where the looping chain
// test looks for its blob. The configuration must contain the GUIDs 100 to 140 used here, since
// the table names are taken from its keys.
fx::DbLayout LayoutWith(const fx::ConfigFiles& f, fx::ConfigLayout layout, fx::Layout fileLayout) {
    fx::DbLayout db;
    db.layout = fileLayout;
    db.tables.push_back(fx::ConfigTable(f, layout));
    db.tables.push_back(fx::ParamsTable(f));
    const std::string doc = f.KeyOf(fx::MakeGuid(100), "Document");
    db.tables.push_back(DataTable(doc, 300));
    // A section's table name is the document's key followed by the section's own VT key, so the
    // section is tied to its owner through the name.
    db.tables.push_back(DataTable(doc + f.KeyOf(fx::MakeGuid(101), "VT"), 200));
    db.tables.push_back(DataTable(doc + f.KeyOf(fx::MakeGuid(102), "VT"), 100));
    db.tables.push_back(DataTable(f.KeyOf(fx::MakeGuid(110), "Reference"), 50));
    db.tables.push_back(DataTable(f.KeyOf(fx::MakeGuid(120), "AccumRg"), 80));
    // The totals table has a key of its own but belongs to the same GUID 120 as the register, so
    // both resolve to one object and form a group.
    db.tables.push_back(DataTable(f.KeyOf(fx::MakeGuid(120), "AccumRgT"), 10));
    db.tables.push_back(DataTable(f.KeyOf(fx::MakeGuid(130), "Const"), 1));
    db.tables.push_back(DataTable(f.KeyOf(fx::MakeGuid(140), "Enum"), 3));
    return db;
}

} // namespace

TEST(Analysis, NamesAndGroupsInEveryLayout) {
    const fx::ConfigFiles f = SmallConfig();
    // Page layout of the file and storage of the configuration vary independently, and names and
    // groups must come out alike in all four combinations.
    for (auto fileLayout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (auto layout : {fx::ConfigLayout::Rows, fx::ConfigLayout::Packed}) {
            SCOPED_TRACE(std::to_string(int(fileLayout)) + "/" + std::to_string(int(layout)));
            auto a = Analyse(LayoutWith(f, layout, fileLayout));
            EXPECT_TRUE(a->Config().Loaded) << a->Config().Error;
            EXPECT_EQ(a->Config().Layout, layout == fx::ConfigLayout::Rows ? "rows" : "packed");
            const std::string doc = f.KeyOf(fx::MakeGuid(100), "Document");
            const std::string vt1 = doc + f.KeyOf(fx::MakeGuid(101), "VT");
            const std::string vt2 = doc + f.KeyOf(fx::MakeGuid(102), "VT");
            const std::string reg = f.KeyOf(fx::MakeGuid(120), "AccumRg");
            const std::string regT = f.KeyOf(fx::MakeGuid(120), "AccumRgT");
            EXPECT_EQ(a->FindObjectName(doc), "Документы.Заказ");
            EXPECT_EQ(a->FindObjectName(vt1), "Документы.Заказ.ТабличныеЧасти.Товары");
            // The owner of a section is the document itself, without the ТабличныеЧасти step that
            // stands in the section's full name.
            EXPECT_EQ(a->FindOwnerName(vt1), "Документы.Заказ");
            EXPECT_EQ(a->FindObjectName(f.KeyOf(fx::MakeGuid(110), "Reference")), "Справочники.Склады");
            EXPECT_EQ(a->FindObjectName(regT), "РегистрыНакопления.Остатки");
            EXPECT_EQ(a->FindObjectName(f.KeyOf(fx::MakeGuid(130), "Const")), "Константы.Валюта");
            EXPECT_EQ(a->FindObjectName(f.KeyOf(fx::MakeGuid(140), "Enum")), "Перечисления.Виды");
            // Groups: the document with its sections, the register with its totals.
            const std::string dump = Dump(a->Rows());
            // The group line carries the document's own table, and that table comes again as the
            // first child, ahead of the sections.
            EXPECT_NE(dump.find(doc + " | Документы.Заказ [group]\n  " + doc + " | Документы.Заказ\n  " + vt1),
                      std::string::npos)
                << dump;
            EXPECT_NE(dump.find(reg + " | РегистрыНакопления.Остатки [group]\n  " + reg), std::string::npos) << dump;
            const TRowNode* group = a->Rows().FindNodeByObject("Документы.Заказ");
            ASSERT_NE(group, nullptr);
            // The document's own table and its two sections.
            EXPECT_EQ(group->Children.size(), 3u);
            uint64_t data = 0;
            for (const auto& c : group->Children) data += c->Row.DataSize;
            // Sizes are summed over the children, while the record length is taken from the first
            // child, the object's own table, as a sum of record lengths would describe no real
            // table.
            EXPECT_EQ(group->Row.DataSize, data);
            EXPECT_EQ(group->Row.RecordLength, group->Children[0]->Row.RecordLength);
            (void)vt2;
        }
    }
}

// Tabular sections and register sub-tables before their owner in the root
// list land in the owner's group, labelled with the object's own table.
// The configuration, DBNames and the page walk run beside the tables' scans
// when there are threads: the report, the status steps and the progress are
// those of the run on one thread, in both file and configuration layouts.
TEST(Analysis, EveryThreadCountGivesTheSameRun) {
    const fx::ConfigFiles f = SmallConfig();
    for (auto fileLayout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (auto layout : {fx::ConfigLayout::Rows, fx::ConfigLayout::Packed}) {
            // One image serves every run of this layout, so any difference between runs comes from
            // the thread count and not from the input.
            const auto image = std::make_shared<TMemorySource>(fx::BuildImage(LayoutWith(f, layout, fileLayout)));
            for (const bool deleted : {true, false}) {
                // Filled by the run on one thread, which has to stay first in the list of thread
                // counts: the later runs are compared with it.
                std::string want, wantSteps;
                for (const unsigned threads : {1u, 2u, 3u, 8u}) {
                    SCOPED_TRACE(std::to_string(int(fileLayout)) + "/" + std::to_string(int(layout)) + ", " +
                                 std::to_string(threads) + " threads, scan " + std::to_string(deleted));
                    TAnalysis a;
                    a.Threads = threads;
                    // Both callbacks append to this one string without a lock, so the test relies
                    // on them never running at the same time.
                    std::string steps;
                    a.OnStatus = [&](const std::string& text) { steps += text + "; "; };
                    // Each entry starts with its position. With the ten tables of LayoutWith the
                    // last position is 9, and the final check of the loop searches for the last
                    // such entry from the end.
                    a.OnProgress = [&](const std::string& text, int32_t pos, int32_t) {
                        steps += std::to_string(pos) + " " + text + "; ";
                    };
                    ASSERT_TRUE(a.LoadDatabase(image, "test.1CD", deleted));
                    ASSERT_TRUE(a.Config().Loaded) << a.Config().Error;
                    // The time of the analysis differs from run to run and would break the
                    // comparison of the reports, so it is cut out before comparing.
                    const std::string json =
                        std::regex_replace(RenderJsonReport(a, true), std::regex("\"analysed_at\": *\"[^\"]*\""), "");
                    if (threads == 1) {
                        want = json;
                        wantSteps = steps;
                        // On one thread the two steps follow each other directly, with no table
                        // progress between them.
                        EXPECT_NE(steps.find("Чтение конфигурации 1С; Чтение схемы данных; "), std::string::npos);
                        continue;
                    }
                    EXPECT_EQ(json, want);
                    // The configuration's step is told when it starts, beside
                    // the tables' progress; the order of each kind stays.
                    const auto without = [](std::string s) {
                        // Removes each of the two step texts once, at its first occurrence. What
                        // is left is the progress and the remaining status texts, whose order must
                        // not depend on threads.
                        for (const char* step : {"Чтение конфигурации 1С; ", "Чтение схемы данных; "})
                            if (const auto at = s.find(step); at != std::string::npos) s.erase(at, std::strlen(step));
                        return s;
                    };
                    EXPECT_EQ(without(steps), without(wantSteps));
                    // Even when the steps run beside the table scans, the configuration is
                    // announced before the data schema.
                    EXPECT_LT(steps.find("Чтение конфигурации 1С"), steps.find("Чтение схемы данных"));
                    // DBNames' step comes after the last table.
                    EXPECT_GT(steps.find("Чтение схемы данных"),
                              steps.rfind(std::to_string(a.Manager()->Tables().Count() - 1) + " "));
                }
            }
        }
    }
}

TEST(Analysis, GroupsAndLabelsDoNotDependOnTheOrderOfTables) {
    fx::ConfigBuilder b;
    b.ConfigGuid(fx::MakeGuid(7001)).MainFileGuid(fx::MakeGuid(7002));
    fx::ConfigObject doc("Заказ", fx::MakeGuid(100));
    doc.tabularSections = {{"Товары", fx::MakeGuid(101)}};
    b.Add(fx::ConfigKind::Documents, doc);
    b.Add(fx::ConfigKind::AccumRegs, fx::ConfigObject("Продажи", fx::MakeGuid(120)));
    // These lines tie two more tables to the register's GUID, under the numbers 87 and 88. They
    // have no object of their own in the configuration, so only DBNames can bring them into the
    // register's group.
    b.AddDBNamesLine({fx::MakeGuid(120), "AccumRgAggGridK", "87"});
    b.AddDBNamesLine({fx::MakeGuid(120), "AccumRgAggOptK", "88"});
    const fx::ConfigFiles f = b.Build();
    const std::string docKey = f.KeyOf(fx::MakeGuid(100), "Document");
    const std::string vt = docKey + f.KeyOf(fx::MakeGuid(101), "VT");
    const std::string reg = f.KeyOf(fx::MakeGuid(120), "AccumRg");
    const std::string regT = f.KeyOf(fx::MakeGuid(120), "AccumRgT");
    fx::DbLayout db;
    db.tables.push_back(fx::ConfigTable(f, fx::ConfigLayout::Rows));
    db.tables.push_back(fx::ParamsTable(f));
    // Owners last; the grid table the smallest, the totals the largest.
    db.tables.push_back(DataTable(vt, 200));
    // Spelled in capitals, unlike the AccumRgAggGridK line above, so the table joins its register
    // only if names are matched without regard to case.
    db.tables.push_back(DataTable("_ACCUMRGAGGGRIDK87", 1));
    db.tables.push_back(DataTable("_AccumRgAggOptK88", 2));
    db.tables.push_back(DataTable(regT, 500));
    db.tables.push_back(DataTable(reg, 80));
    db.tables.push_back(DataTable(docKey, 100));
    auto a = Analyse(db);
    ASSERT_TRUE(a->Config().Loaded) << a->Config().Error;

    const TRowNode* order = a->Rows().FindNodeByObject("Документы.Заказ");
    ASSERT_NE(order, nullptr);
    // The group stands at the top level; the section that came first in the table list must not
    // have become its parent.
    EXPECT_EQ(order->Parent, nullptr);
    EXPECT_TRUE(order->Row.IsGroup);
    // The label is the document's own table, although the section precedes it and is twice its
    // size.
    EXPECT_EQ(order->Row.TableName, docKey);
    ASSERT_EQ(order->Children.size(), 2u);
    const TRowNode* sales = a->Rows().FindNodeByObject("РегистрыНакопления.Продажи");
    ASSERT_NE(sales, nullptr);
    // The register's own table wins the label over the grid table, which comes first, and over the
    // totals, which are the largest.
    EXPECT_EQ(sales->Row.TableName, reg) << Dump(a->Rows());
    // The register's table, its totals, and the two tables named by the added DBNames lines.
    ASSERT_EQ(sales->Children.size(), 4u);
    uint64_t data = 0;
    for (const auto& c : sales->Children) {
        data += c->Row.DataSize;
        // Each sub-table has to say what it is for, since all four rows share one object name. The
        // register's own table is left out of this check.
        if (c->Row.TableName != reg) {
            EXPECT_NE(c->Row.Naming.Role, "") << c->Row.TableName;
        }
    }
    EXPECT_EQ(sales->Row.DataSize, data);
    // A selected group shows the fields of the table it is labelled with.
    ASSERT_GE(sales->Row.TableIndex, 0);
    EXPECT_EQ(a->Manager()->Tables()[std::size_t(sales->Row.TableIndex)].Name, reg);
    ASSERT_GE(order->Row.TableIndex, 0);
    EXPECT_EQ(a->Manager()->Tables()[std::size_t(order->Row.TableIndex)].Name, docKey);
    // Every table has one row: nothing was left at the top level.
    std::size_t top = 0;
    // Rows without an object name, as those of the service tables, are not counted. The two that
    // remain are the document's group and the register's; a sub-table left outside its group would
    // raise the number.
    for (const auto& n : a->Rows().Top) top += n->Row.ObjectName.empty() ? 0 : 1;
    EXPECT_EQ(top, 2u) << Dump(a->Rows());
}

TEST(Analysis, ConfigurationFailuresAreAbsorbed) {
    const fx::ConfigFiles good = SmallConfig();
    struct Case {
        const char* what;
        // Damages a layout in place before the image is built. Each change starts from a fresh,
        // intact layout, so the cases do not affect each other.
        std::function<void(fx::DbLayout&)> change;
    };
    // The changes rely on CONFIG being table 0 and BINARYDATA its sixth field. They break the
    // reading at successive stages: the table, its column, the file the root names, a single
    // object file, the compressed data, and the content after decompression.
    const Case cases[] = {
        {"no CONFIG table", [](fx::DbLayout& s) { s.tables.erase(s.tables.begin()); }},
        {"CONFIG without BINARYDATA", [](fx::DbLayout& s) { s.tables[0].fields[5].name = "OTHER"; }},
        {"main file missing",
         [&](fx::DbLayout& s) {
             // The root row stays and still names the main file, so the reading gets as far as
             // looking for it.
             auto rows = fx::ConfigRows(good, fx::ConfigLayout::Rows);
             std::erase_if(rows, [&](const fx::ConfigRow& r) { return r.fileName == good.mainFileName; });
             s.tables[0] = fx::ConfigStyleTable("CONFIG", rows);
         }},
        {"an object file missing",
         [&](fx::DbLayout& s) {
             // Only the catalog's file is gone, yet the whole configuration counts as not loaded:
             // names are given completely or not at all.
             auto rows = fx::ConfigRows(good, fx::ConfigLayout::Rows);
             std::erase_if(rows, [](const fx::ConfigRow& r) { return r.fileName == fx::MakeGuid(110); });
             s.tables[0] = fx::ConfigStyleTable("CONFIG", rows);
         }},
        {"root blob is not deflate data",
         [&](fx::DbLayout& s) {
             auto rows = fx::ConfigRows(good, fx::ConfigLayout::Rows);
             rows[0].stored = {1, 2, 3, 4, 5};
             s.tables[0] = fx::ConfigStyleTable("CONFIG", rows);
         }},
        {"packed container damaged",
         [&](fx::DbLayout& s) {
             // The stored data decompresses properly and fails only when its content is read as a
             // container, a later stage than in the case above.
             auto rows = fx::ConfigRows(good, fx::ConfigLayout::Packed);
             rows[0].stored = fx::DeflateRaw(std::string_view("not a container at all"));
             s.tables[0] = fx::ConfigStyleTable("CONFIG", rows);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::DbLayout db = LayoutWith(good, fx::ConfigLayout::Rows, fx::Layout::Older);
        c.change(db);
        auto a = Analyse(db);
        // Analyse has already checked that LoadDatabase returned true, so the failure is reported
        // through Config() alone and the tables remain available.
        EXPECT_FALSE(a->Config().Loaded);
        // PARAMS is intact in all these cases, but its names are of no use without a configuration
        // and none may be kept.
        EXPECT_EQ(a->DBNamesCount(), 0u);
        a->Rows().ForEach([](const TRowNode& n, int level) {
            // No row has a name, and as groups are formed from names, every row stays at the top
            // level.
            EXPECT_EQ(n.Row.ObjectName, "");
            EXPECT_EQ(level, 0);
        });
    }
}

TEST(Analysis, BothLayoutsPresentTheRowLayoutNames) {
    // A "metadata" row naming the catalog "Старое" and rows naming it "Склады".
    fx::ConfigBuilder old;
    // The main file has another GUID than that of SmallConfig, so the two main files stay distinct
    // although their rows end up in one table.
    old.ConfigGuid(fx::MakeGuid(7001)).MainFileGuid(fx::MakeGuid(7003));
    fx::ConfigObject doc("Заказ", fx::MakeGuid(100));
    doc.tabularSections = {{"Товары", fx::MakeGuid(101)}, {"Услуги", fx::MakeGuid(102)}};
    old.Add(fx::ConfigKind::Documents, doc);
    old.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("Старое", fx::MakeGuid(110)));
    const fx::ConfigFiles good = SmallConfig();
    // The packed rows come first in the table, so a reader that took the first layout it met would
    // answer with Старое.
    auto rows = fx::ConfigRows(old.Build(), fx::ConfigLayout::Packed);
    auto more = fx::ConfigRows(good, fx::ConfigLayout::Rows);
    rows.insert(rows.end(), more.begin(), more.end());
    // PARAMS and the data tables belong to the newer configuration, and only the CONFIG table is
    // swapped for the mixed one.
    fx::DbLayout db = LayoutWith(good, fx::ConfigLayout::Rows, fx::Layout::Older);
    db.tables[0] = fx::ConfigStyleTable("CONFIG", rows);
    auto a = Analyse(db);
    EXPECT_EQ(a->Config().Layout, "rows");
    EXPECT_EQ(a->FindObjectName(good.KeyOf(fx::MakeGuid(110), "Reference")), "Справочники.Склады");
}

TEST(Analysis, RootFileWithBase64ItemStartingWithPlus) {
    const std::string guid = fx::MakeGuid(42);
    // The third item starts with a plus and contains stray line breaks, so it does not split as an
    // ordinary value. The main file's name is the second item, and reading it must not depend on
    // what follows.
    const auto bytes = fx::WithBom("{2," + guid + ",+rUon3g\r\r\nV6/t=}");
    EXPECT_EQ(ParseRootFile(bytes), guid);
    EXPECT_EQ(ParseRootFile(fx::WithBom("{2," + guid + ",}")), guid);
    EXPECT_EQ(ParseRootFile(fx::TextBytes("{2," + guid + ",}")), guid); // no byte-order mark: item 0 is then empty
    // With a single item there is no second one to take, and the result is an empty string rather
    // than an error.
    EXPECT_EQ(ParseRootFile(fx::WithBom("{" + guid + "}")), "");

    // And end to end: the names survive a root row whose third item does not split.
    const fx::ConfigFiles good = SmallConfig();
    auto rows = fx::ConfigRows(good, fx::ConfigLayout::Rows);
    // Only the root row is replaced. It still names the real main file, so every other row stays
    // reachable.
    rows[0].stored = fx::DeflateRaw(fx::WithBom("{2," + good.mainFileName + ",+AbC\r\r\nxyz=}"));
    fx::DbLayout db = LayoutWith(good, fx::ConfigLayout::Rows, fx::Layout::Newer);
    db.tables[0] = fx::ConfigStyleTable("CONFIG", rows);
    auto a = Analyse(db);
    EXPECT_TRUE(a->Config().Loaded);
    EXPECT_EQ(a->FindObjectName(good.KeyOf(fx::MakeGuid(110), "Reference")), "Справочники.Склады");
}

TEST(Analysis, FileSplitIntoPartsJoinsInPartOrder) {
    const fx::ConfigFiles good = SmallConfig();
    auto rows = fx::ConfigRows(good, fx::ConfigLayout::Rows);
    // The main file in three rows, stored out of order.
    std::vector<fx::ConfigRow> split;
    // Rows of other files are copied as they are, while the main file becomes three rows stored as
    // parts 2, 0 and 1.
    for (auto& r : rows) {
        if (r.fileName != good.mainFileName) {
            split.push_back(r);
            continue;
        }
        // These are the compressed bytes, so the parts have to be joined in order before
        // decompression; joined as stored they would not give the file back.
        const auto& b = r.stored;
        // The division rounds down and part 2 takes the rest: 100 bytes split into 0 to 33, 33 to
        // 66 and 66 to 100.
        const std::size_t third = b.size() / 3;
        split.push_back({r.fileName, fx::Bytes(b.begin() + 2 * third, b.end()), false, 2});
        split.push_back({r.fileName, fx::Bytes(b.begin(), b.begin() + third), false, 0});
        split.push_back({r.fileName, fx::Bytes(b.begin() + third, b.begin() + 2 * third), false, 1});
    }
    fx::DbLayout db = LayoutWith(good, fx::ConfigLayout::Rows, fx::Layout::Older);
    db.tables[0] = fx::ConfigStyleTable("CONFIG", split);
    auto a = Analyse(db);
    EXPECT_TRUE(a->Config().Loaded) << a->Config().Error;
    EXPECT_EQ(a->FindObjectName(good.KeyOf(fx::MakeGuid(140), "Enum")), "Перечисления.Виды");
}

TEST(Analysis, LoopingBlobChainIsAnErrorNotAHang) {
    const fx::ConfigFiles good = SmallConfig();
    fx::DbLayout db = LayoutWith(good, fx::ConfigLayout::Rows, fx::Layout::Older);
    // Receives where BuildImage put each table and blob, which lets the test change exact bytes of
    // the finished image.
    fx::DbPlacement layout;
    fx::Bytes image = fx::BuildImage(db, &layout);
    // Make the last chunk of PARAMS's DBNames blob point back at its first.
    const auto& params = layout.tables[1];
    // Points into layout and not into the image, so it stays valid when the image is changed and
    // later moved.
    const fx::BlobPlacement* dbnames = nullptr;
    for (const auto& b : params.blobs)
        if (b.chunks.size() >= 1 && b.record == 2) dbnames = &b;
    ASSERT_NE(dbnames, nullptr);
    const uint32_t last = dbnames->chunks.back();
    // Turns a chunk number into an offset in the image. Chunks take 256 bytes and pages 4096, so a
    // page holds 16. Chunk 37 starts at byte 9472 of the blob data, which is page 2 of the list at
    // offset 1280.
    const uint64_t at = uint64_t(params.blob.dataPages[last * 256 / 4096]) * 4096 + (last * 256) % 4096;
    const uint32_t first = dbnames->chunks.front();
    // A chunk begins with the four-byte number of the next one, then a two-byte length with the
    // low byte first. Together they take 6 of its 256 bytes, so 250 is the length of a full chunk.
    std::memcpy(&image[at], &first, 4);
    std::memset(&image[at + 4], 250, 1); // a full chunk, so the blob's length is never reached
    image[at + 5] = 0;
    TAnalysis a;
    ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(std::move(image)), "x", true));
    // The damage lies in PARAMS alone, so the configuration still loads and the table rows are
    // still there. Reaching this line at all shows that the walk along the chain ended.
    EXPECT_TRUE(a.Config().Loaded);
    EXPECT_FALSE(a.Rows().Empty());
}

// Loads two databases through the same TAnalysis, so whatever the second load does not reset would
// show up here.
TEST(Analysis, SecondDatabaseKeepsNoNamesOfTheFirst) {
    const fx::ConfigFiles good = SmallConfig();
    TAnalysis a;
    ASSERT_TRUE(a.LoadDatabase(
        std::make_shared<TMemorySource>(fx::BuildImage(LayoutWith(good, fx::ConfigLayout::Rows, fx::Layout::Older))),
        "a", true));
    EXPECT_GT(a.DBNamesCount(), 0u);
    fx::DbLayout plain;
    // The table has the very name the first database's DBNames tied to the catalog, so leftover
    // names would label it Справочники.Склады. It is the only table, with no configuration beside
    // it.
    plain.tables.push_back(DataTable(good.KeyOf(fx::MakeGuid(110), "Reference"), 5));
    ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(fx::BuildImage(plain)), "b", true));
    EXPECT_EQ(a.DBNamesCount(), 0u);
    EXPECT_EQ(a.Rows().Top.at(0)->Row.ObjectName, "");
}

TEST(Analysis, BadHeaderIsFalseAndJsonShape) {
    TAnalysis a;
    // A hundred equal bytes form no database header. This is the kind of failure LoadDatabase
    // reports as false, unlike a broken configuration, which it absorbs.
    EXPECT_FALSE(a.LoadDatabase(std::make_shared<TMemorySource>(std::vector<uint8_t>(100, 'x')), "bad", true));
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.tables.push_back(DataTable("_Reference5", 10));
    auto b = Analyse(db);
    const std::string json = RenderJsonReport(*b);
    // The searches include the space after the colon, so they fix the spacing of the report as
    // well as its values. Version and page size are those of the Newer layout.
    EXPECT_NE(json.find("\"version\": \"8.3.8.0\""), std::string::npos);
    EXPECT_NE(json.find("\"page_size\": 8192"), std::string::npos);
    EXPECT_NE(json.find("\"error\": null"), std::string::npos);
}

// Written to an output, the report goes in pieces as it grows, never held
// whole; the pieces join into exactly the text built whole, with and without
// the fields and with additions inside "space" and at the end.
TEST(Analysis, JsonReportInPiecesIsTheWholeText) {
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    // As many as 600 tables are needed to make the report longer than three pieces; with a short
    // one the output could come in a single piece and the test would show nothing.
    for (int i = 0; i < 600; ++i) db.tables.push_back(DataTable("_Reference" + std::to_string(i), 3));
    auto a = Analyse(db);
    TJsonReportAdditions more;
    // The additions go through both ways of rendering, so their text too has to come out the same
    // in pieces and whole.
    more.InSpace = [](TJsonWriter& w) { w.Key("inside").String("space"); };
    more.AtEnd = [](TJsonWriter& w) { w.Key("last").Number(7); };
    for (const bool fields : {false, true}) {
        SCOPED_TRACE(fields ? "with fields" : "without");
        const std::string whole = RenderJsonReport(*a, fields, more);
        // Guards the test's own premise: if the piece size grows or the report shrinks, this fails
        // first and more tables are needed.
        ASSERT_GT(whole.size(), 3 * TJsonWriter::kPieceBytes);
        std::vector<std::size_t> sizes;
        std::string joined;
        WriteJsonReport(
            *a,
            [&](std::string_view piece) {
                sizes.push_back(piece.size());
                joined.append(piece);
            },
            fields, more);
        EXPECT_EQ(joined, whole);
        ASSERT_GE(sizes.size(), 3u);
        // One table's entry at most beyond a piece: the text is never gathered.
        for (std::size_t s : sizes) EXPECT_LT(s, TJsonWriter::kPieceBytes + 4096);
    }
}
