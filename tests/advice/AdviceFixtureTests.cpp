// The advice of whole analysis runs on fixture databases written by the test
// database writer: the rules see the figures the analysis reads, and the
// JSON report carries what they found.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "advice/AdviceReport.h"
#include "analysis/Analysis.h"
#include "testdb/ConfigTables.h"

using namespace morvane;
namespace fx = morvane::fixtures;

namespace {

// A small configuration with one catalog and one exchange plan. DbOf() looks up table names by the
// same GUID numbers, 110 and 150, so they must change together.
fx::ConfigFiles Config() {
    fx::ConfigBuilder b;
    b.ConfigGuid(fx::MakeGuid(8001)).MainFileGuid(fx::MakeGuid(8002));
    b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("Склады", fx::MakeGuid(110)));
    b.Add(fx::ConfigKind::ExchangePlans, fx::ConfigObject("Полный", fx::MakeGuid(150)));
    // The catalog's change registration, as the platform lists it.
    b.AddDBNamesLine({fx::MakeGuid(110), "ReferenceChngR", "500"});
    return b.Build();
}

// One 16-byte key field and `records` generated rows. With 0 the bulk part stays unset, so the
// table exists but holds no records.
fx::TableLayout DataTable(const std::string& name, uint64_t records) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"_IDRRef", "B", false, 16}};
    if (records) t.bulk = fx::BulkRecords{records, 0, {}, {}};
    return t;
}

// What a case adds to the base database. The default shape is the one expected to give no advice
// at all.
struct TShape {
    bool configSaveLive = false;
    bool configSaveDeleted = false;
    uint64_t changes = 0;
    bool leftover = false;
    uint32_t freePages = 0;
};

// Builds the base tables and then applies the shape. The order of the tables plays no part in the
// checks, which look them up by name.
fx::DbLayout DbOf(const fx::ConfigFiles& f, const TShape& s) {
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.tables.push_back(fx::ConfigTable(f, fx::ConfigLayout::Rows));
    db.tables.push_back(fx::ParamsTable(f));
    std::vector<fx::ConfigRow> saved;
    // One 300-byte row serves both flags, and it is marked deleted only when no live row is asked
    // for.
    if (s.configSaveLive || s.configSaveDeleted)
        saved.push_back({"root", fx::Bytes(300, 'x'), s.configSaveDeleted && !s.configSaveLive});
    // The table is present in every shape, empty when neither flag is set, so its mere existence
    // must not raise advice.
    db.tables.push_back(fx::ConfigStyleTable("CONFIGSAVE", saved));
    const std::string ref = f.KeyOf(fx::MakeGuid(110), "Reference");
    db.tables.push_back(DataTable(ref, 40));
    // The 500 in the name matches the number registered in Config(); that match ties the table to
    // the catalog.
    db.tables.push_back(DataTable("_ReferenceChngR500", s.changes));
    db.tables.push_back(DataTable(f.KeyOf(fx::MakeGuid(150), "Node"), 2));
    db.tables.push_back(DataTable("_DataHistoryVersions", 0));
    // Config() registers nothing under 9999, which makes this table a leftover.
    if (s.leftover) db.tables.push_back(DataTable("_Reference9999", 3));
    db.freePages.count = s.freePages;
    return db;
}

// Analyses the image straight from memory, with no file on disk. `deleted` asks for the scan of
// deleted records, which the reclaimable figure depends on. A failed load is reported but does not
// stop the test, because a function returning a value cannot use ASSERT.
std::unique_ptr<TAnalysis> Analyse(const fx::DbLayout& db, bool deleted = true) {
    auto a = std::make_unique<TAnalysis>();
    EXPECT_TRUE(a->LoadDatabase(std::make_shared<TMemorySource>(fx::BuildImage(db)), "advice.1CD", deleted));
    return a;
}

// Sorted, so the comparison does not depend on the order in which advice is reported; expected
// lists must be sorted too.
std::vector<std::string> Ids(const TRunAdvice& r) {
    std::vector<std::string> ids;
    for (const auto& e : r.Result.Entries) ids.push_back(e.Id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(AdviceOnFixtures, RulesFireOnTheFiguresTheAnalysisReads) {
    const fx::ConfigFiles f = Config();
    struct TCase {
        const char* Name;
        TShape Shape;
        std::vector<std::string> Ids; // sorted
    };
    // Each case changes one thing except the last, which shows that the rules do not suppress one
    // another.
    const TCase cases[] = {
        {"clean", {}, {}},
        {"configuration changed and not applied", {.configSaveLive = true}, {"uncommitted-configuration"}},
        // A record deleted from CONFIGSAVE is no pending configuration.
        {"configsave with a deleted record only", {.configSaveDeleted = true}, {}},
        {"one change registered", {.changes = 1}, {"change-registration"}},
        {"a table outside the schema", {.leftover = true}, {"unnamed-leftovers"}},
        {"free pages", {.freePages = 4}, {"compaction"}},
        {"everything",
         {.configSaveLive = true, .changes = 500, .leftover = true, .freePages = 8},
         {"change-registration", "compaction", "uncommitted-configuration", "unnamed-leftovers"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto a = Analyse(DbOf(f, c.Shape));
        // Without a loaded configuration the tables could not be told from leftovers, so the test
        // stops here with the reason.
        ASSERT_TRUE(a->Config().Loaded) << a->Config().Error;
        const TRunAdvice advice = AdviseOn(*a);
        EXPECT_EQ(Ids(advice), c.Ids) << AdviceSectionText(advice);
        // The JSON report: every entry's bytes are its tables' "На диске"
        // (compaction: free pages and free space inside tables).
        const auto j = nlohmann::json::parse(RenderJsonReportWithAdvice(*a));
        const auto& rec = j["space"]["reclaimable"];
        // Ties the total to its two parts: free pages plus free space inside tables.
        EXPECT_EQ(rec["bytes"].get<uint64_t>(),
                  j["space"]["free_page_bytes"].get<uint64_t>() + j["space"]["free_inside_tables"].get<uint64_t>());
        // The report must carry as many entries as the direct call found, so the two paths agree.
        EXPECT_EQ(j["advice"].size(), c.Ids.size());
        for (const auto& e : j["advice"]) {
            // Sums the disk size of the tables the entry names. A name absent from the report adds
            // nothing, so a wrong name shows up as a mismatch.
            uint64_t disk = 0;
            for (const auto& name : e["tables"])
                for (const auto& t : j["tables"])
                    if (t["name"] == name) disk += t["disk_bytes"].get<uint64_t>();
            // Compaction is measured by the space it would release, not by the full size of its
            // tables.
            if (e["id"] == "compaction")
                EXPECT_EQ(e["bytes"], rec["bytes"]);
            else
                EXPECT_EQ(e["bytes"].get<uint64_t>(), disk) << e["id"];
        }
    }
}

TEST(AdviceOnFixtures, ChangeRegistrationNamesTheExchangePlanAndItsRecords) {
    const fx::ConfigFiles f = Config();
    // Only changes are set, so exactly one entry is expected and index 0 is safe to read after the
    // ASSERT.
    auto a = Analyse(DbOf(f, {.changes = 500}));
    const TRunAdvice advice = AdviseOn(*a);
    ASSERT_EQ(advice.Result.Entries.size(), 1u);
    const TAdvice& e = advice.Result.Entries[0];
    EXPECT_EQ(e.Tables, (std::vector<std::string>{"_ReferenceChngR500"}));
    // The text must give the record count, the exchange plan and the catalog, the last two by
    // their configuration names rather than table names.
    EXPECT_NE(e.Text.find("записей 500"), std::string::npos) << e.Text;
    EXPECT_NE(e.Text.find("ПланыОбмена.Полный"), std::string::npos) << e.Text;
    EXPECT_NE(e.Text.find("Справочники.Склады"), std::string::npos) << e.Text;
}

TEST(AdviceOnFixtures, WithoutTheScanReclaimableIsNullWithItsReason) {
    const fx::ConfigFiles f = Config();
    // The shape would raise three kinds of advice with the scan on; passing false leaves only the
    // leftover table.
    auto a = Analyse(DbOf(f, {.configSaveLive = true, .leftover = true, .freePages = 8}), false);
    const auto j = nlohmann::json::parse(RenderJsonReportWithAdvice(*a));
    const auto& rec = j["space"]["reclaimable"];
    // Null, not zero: a figure that was not measured must not look like nothing to reclaim. The
    // share depends on it and is null too.
    EXPECT_TRUE(rec["bytes"].is_null());
    EXPECT_TRUE(rec["free_inside_tables_bytes"].is_null());
    EXPECT_TRUE(rec["share"].is_null());
    // Free pages are known without the scan, so this figure stays a number.
    EXPECT_EQ(rec["free_pages_bytes"].get<uint64_t>(), j["space"]["free_page_bytes"].get<uint64_t>());
    EXPECT_NE(rec["reason"].get<std::string>().find("без просмотра удалённых записей"), std::string::npos);
    // The rules that need live records are listed as not checked; the
    // leftover table is still found.
    ASSERT_EQ(j["advice"].size(), 1u);
    EXPECT_EQ(j["advice"][0]["id"], "unnamed-leftovers");
    // Rules that could not run are listed separately, so a reader can tell them from rules that
    // found nothing.
    EXPECT_EQ(j["advice_unchecked"].size(), 4u);
    // The text section must say the same as the JSON, starting its list of unchecked rules with
    // compaction.
    const std::string text = AdviceSectionText(AdviseOn(*a));
    EXPECT_NE(text.find("Без просмотра удалённых записей не проверены: compaction"), std::string::npos) << text;
}
