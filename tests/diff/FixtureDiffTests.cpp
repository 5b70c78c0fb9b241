// A database written twice by the test writer: rows added and deleted, a
// table added, one dropped, one renamed object. Every combination of
// database file and saved report on each side gives the same comparison,
// with the exact change of every figure.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analysis/Analysis.h"
#include "testdb/ConfigTables.h"
#include "compare/Diff.h"
#include "analysis/space/FileBreakdown.h"
#include "compare/DiffJson.h"
#include "render/JsonReport.h"
#include "compare/Sides.h"

using namespace morvane;
using namespace morvane::diff;
namespace fx = morvane::fixtures;

namespace {

// Writes an older and a newer database to a temporary directory, analyses both, saves a report of
// each, and compares them in every pairing. Config describes the objects, Names derives the table
// names from their guids, and DbOf puts both into a file layout, so a guid changed in Config has
// to change in Names as well. The flag later selects the newer state throughout and also serves as
// index 1 of the stored analyses. The tests share the files and analyses made once for the suite
// and only add files of their own beside them.
fx::ConfigFiles Config(bool later) {
    fx::ConfigBuilder b;
    b.ConfigGuid(fx::MakeGuid(7001)).MainFileGuid(fx::MakeGuid(7002));
    fx::ConfigObject doc("Заказ", fx::MakeGuid(100));
    doc.tabularSections = {{"Товары", fx::MakeGuid(101)}};
    b.Add(fx::ConfigKind::Documents, doc);
    // Renamed later: the same table now belongs to another object name.
    b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject(later ? "СкладыКомпании" : "Склады", fx::MakeGuid(110)));
    // Цены and Остатки are in both configurations, though each has its table in one database only.
    // Gone and New therefore follow from the tables present, not from the list of objects.
    b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("Цены", fx::MakeGuid(111)));
    b.Add(fx::ConfigKind::AccumRegs, fx::ConfigObject("Остатки", fx::MakeGuid(120)));
    return b.Build();
}

// Describes a table of generated rows: slots is the number written, and every deleteEvery-th is
// marked deleted, with 0 for none. 400 slots and 10 give 40 deleted rows.
fx::TableLayout DataTable(const std::string& name, uint64_t slots, uint64_t deleteEvery) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"_IDRRef", "B", false, 16}, {"_Fld1", "NVC", false, 40}};
    t.indexes = {{"_ByID", true, {{"_IDRRef", 16}}}};
    t.bulk = fx::BulkRecords{slots, deleteEvery, {}, {}};
    return t;
}

struct TNames {
    std::string doc, vt, stores, prices, balance;
};

// A section's name is its document's name with its own part appended, so both guids are needed to
// find it.
TNames Names(const fx::ConfigFiles& f) {
    TNames n;
    n.doc = f.KeyOf(fx::MakeGuid(100), "Document");
    n.vt = n.doc + f.KeyOf(fx::MakeGuid(101), "VT");
    n.stores = f.KeyOf(fx::MakeGuid(110), "Reference");
    n.prices = f.KeyOf(fx::MakeGuid(111), "Reference");
    n.balance = f.KeyOf(fx::MakeGuid(120), "AccumRg");
    return n;
}

// Older: the document with 300 rows, its section with 200, stores, prices.
// Newer: 400 document rows of which every tenth deleted, 150 section rows,
// stores unchanged but renamed, prices dropped, the balance register added.
fx::DbLayout DbOf(bool later) {
    // The table names must come from the same configuration that is written into the file below.
    const fx::ConfigFiles f = Config(later);
    const TNames n = Names(f);
    fx::DbLayout file;
    file.layout = fx::Layout::Newer;
    // The configuration is stored inside the database, the one file LoadDatabase is given, so
    // object names such as "Справочники.Склады" are found there.
    file.tables.push_back(fx::ConfigTable(f, fx::ConfigLayout::Rows));
    file.tables.push_back(fx::ParamsTable(f));
    file.tables.push_back(DataTable(n.doc, later ? 400 : 300, later ? 10 : 0));
    file.tables.push_back(DataTable(n.vt, later ? 150 : 200, 0));
    // Same row count in both files, so that the new object name is the only change to this table.
    file.tables.push_back(DataTable(n.stores, 50, 0));
    if (!later) file.tables.push_back(DataTable(n.prices, 20, 0));
    if (later) file.tables.push_back(DataTable(n.balance, 80, 0));
    // The line "free_pages" has to show this difference, 1 - 3 = -2.
    file.freePages.count = later ? 1 : 3;
    return file;
}

// Holds what the tests share. GoogleTest creates a new fixture object for each test, so the
// directory and the analyses are static and are built once per suite.
class FixtureDiff : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("morvane-diff-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        for (int later = 0; later < 2; ++later) {
            const std::string db = (dir_ / (later ? "new.1CD" : "old.1CD")).string();
            fx::WriteDatabase(db, DbOf(later != 0));
            auto a = std::make_unique<TAnalysis>();
            ASSERT_TRUE(a->LoadDatabase(db, true));
            // The temporary stream closes at the end of this statement, so the report is complete
            // on disk before a test opens it.
            std::ofstream((dir_ / (later ? "new.json" : "old.json")).string()) << RenderJsonReport(*a);
            analyses_[later] = std::move(a);
        }
    }
    static void TearDownTestSuite() {
        analyses_[0].reset();
        analyses_[1].reset();
        // With an error_code, remove_all doesn't throw, so a directory that can't be removed
        // doesn't fail the run.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static std::string Path(const char* name) { return (dir_ / name).string(); }
    static const TAnalysis& Analysis(int later) { return *analyses_[later]; }

    static inline std::filesystem::path dir_;
    static inline std::unique_ptr<TAnalysis> analyses_[2];
};

// The figure of one table as the analysis counted it.
std::optional<uint64_t> FigureOf(const TAnalysis& a, const std::string& name, int figure) {
    const auto& tables = a.Manager()->Tables();
    for (std::size_t i = 0; i < tables.Count(); ++i) {
        const TV8Table& t = tables[i];
        if (t.Name != name) continue;
        switch (figure) {
        case figTotal: return t.DataSize + t.IndexSize + t.BlobSize;
        case figData: return t.DataSize;
        case figIndex: return t.IndexSize;
        case figBlob: return t.BlobSize;
        case figRecords: return t.RecordCount;
        case figDeletedCount: return t.DeletedCount;
        case figDeletedSize: return t.DeletedSize;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

TEST_F(FixtureDiff, ExactChangeOfEveryFigure) {
    // Names from the older configuration serve for both files, since they derive from guids and
    // the rename leaves those alone.
    const TNames n = Names(Config(false));
    const auto [older, newer] = ReadSides(Path("old.1CD"), Path("new.1CD"), true);
    const TDiff d = Compare(older, newer);

    const std::map<std::string, TStatus> expected = {
        {n.doc, TStatus::Changed}, {n.vt, TStatus::Changed},  {n.stores, TStatus::OwnerChanged},
        {n.prices, TStatus::Gone}, {n.balance, TStatus::New},
    };
    for (const auto& [name, status] : expected) {
        SCOPED_TRACE(name);
        const TDiffEntry* e = FindTable(d, name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Status, status);
        for (int f : {figTotal, figData, figIndex, figBlob, figRecords, figDeletedCount, figDeletedSize}) {
            // The expected values come straight from the suite's analyses, while the diff has read
            // the files again through ReadSides.
            const auto o = FigureOf(Analysis(0), name, f), w = FigureOf(Analysis(1), name, f);
            EXPECT_EQ(e->Value(f).Old, o) << FigureInfo(f).Key;
            EXPECT_EQ(e->Value(f).New, w) << FigureInfo(f).Key;
            // The unsigned subtraction wraps when a table shrinks or is gone, and the cast turns
            // it back into a negative number: 0 - 20 becomes 2^64 - 20, then -20.
            EXPECT_EQ(e->Value(f).Delta(), int64_t(w.value_or(0) - o.value_or(0))) << FigureInfo(f).Key;
        }
    }
    // The figures themselves, counted by hand: slots written and deleted.
    const TDiffEntry& doc = *FindTable(d, n.doc);
    // None of the older 300 rows is deleted, and of the newer 400 every tenth is, so the change is
    // 40 - 0.
    EXPECT_EQ(doc.Value(figDeletedCount).Delta(), 40);
    // Only the sign is checked here: rows go from 300 to 400 in the document and from 200 to 150
    // in its section.
    EXPECT_GT(doc.Value(figData).Delta(), 0);
    EXPECT_LT(FindTable(d, n.vt)->Value(figData).Delta(), 0);
    EXPECT_EQ(FindTable(d, n.stores)->Value(figTotal).Delta(), 0);
    EXPECT_EQ(FindTable(d, n.stores)->OldObject, "Справочники.Склады");
    EXPECT_EQ(FindTable(d, n.stores)->Object, "Справочники.СкладыКомпании");

    // The document's group: its own table and its section, summed.
    const TDiffRow* group = nullptr;
    // The document's own table appears under the same name as its group, so IsGroup is tested too.
    // The pointer leads into d.Rows and is valid as long as d is.
    for (const TDiffRow& r : d.Rows)
        if (d.Entry(r).IsGroup && d.Entry(r).Name == n.doc) group = &r;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Children.size(), 2u);
    EXPECT_EQ(d.Entry(*group).Value(figData).Delta(),
              doc.Value(figData).Delta() + FindTable(d, n.vt)->Value(figData).Delta());

    // File-level lines: the file's size and free pages changed with it.
    auto line = [&](const std::string& key) -> const TFileLine* {
        for (const TFileLine& l : d.FileLines)
            if (l.Key == key) return &l;
        return nullptr;
    };
    ASSERT_NE(line("file_size"), nullptr);
    EXPECT_EQ(*line("file_size")->Value.Old, std::filesystem::file_size(Path("old.1CD")));
    EXPECT_EQ(*line("file_size")->Value.New, std::filesystem::file_size(Path("new.1CD")));
    ASSERT_NE(line("free_pages"), nullptr);
    EXPECT_EQ(line("free_pages")->Value.Delta(), -2);
}

TEST_F(FixtureDiff, EveryMixOfDatabaseAndSnapshotGivesTheSameComparison) {
    // Analysed here once per file, so the times of analysis agree.
    const TSnapshot fromDb[2] = {SnapshotOf(Analysis(0)), SnapshotOf(Analysis(1))};
    const TSnapshot fromJson[2] = {ReadSide(Path("old.json"), true), ReadSide(Path("new.json"), true)};
    // The whole rendered text is the reference, so a difference in any rendered field, order
    // included, breaks the equality.
    const std::string reference = RenderDiffJson(Compare(fromDb[0], fromDb[1]));
    EXPECT_EQ(RenderDiffJson(Compare(fromJson[0], fromDb[1])), reference);
    EXPECT_EQ(RenderDiffJson(Compare(fromDb[0], fromJson[1])), reference);
    EXPECT_EQ(RenderDiffJson(Compare(fromJson[0], fromJson[1])), reference);
    // And through the file reading of both kinds (times of analysis aside).
    auto [o, w] = ReadSides(Path("old.json"), Path("new.1CD"), true);
    // ReadSides analysed new.1CD afresh and so has a time of its own. It is replaced by that of
    // the suite's analysis, while old.json already carries the time of the analysis it was
    // rendered from.
    w.AnalysedAt = fromDb[1].AnalysedAt;
    EXPECT_EQ(RenderDiffJson(Compare(o, w)), reference);
}

TEST_F(FixtureDiff, SameFileTwiceIsNoChange) {
    // The database is analysed separately for each side, the report parsed twice; neither way may
    // produce a difference.
    for (const char* name : {"new.1CD", "new.json"}) {
        SCOPED_TRACE(name);
        const auto [o, w] = ReadSides(Path(name), Path(name), true);
        const TDiff d = Compare(o, w);
        for (const TDiffEntry& e : d.Tables) EXPECT_EQ(e.Status, TStatus::Same) << e.Name;
        for (const TFileLine& l : d.FileLines) EXPECT_EQ(l.Value.Delta(), 0) << l.Key;
    }
}

TEST_F(FixtureDiff, AFailingSideIsNamed) {
    // These files go into the shared directory under names that no other test reads.
    std::ofstream(Path("junk.1CD")) << "not a database at all";
    std::ofstream(Path("cut.json")) << "{\"format\": 1, \"tables\": [";
    struct TCase {
        std::string Old, New, Want;
    };
    // Want is the start of the message: the side at fault, then the path and the reason. For the
    // file that doesn't exist only the side is checked.
    const std::vector<TCase> cases = {
        {Path("junk.1CD"), Path("new.1CD"), "OLD \"" + Path("junk.1CD") + "\": Ошибка чтения БД"},
        {Path("old.1CD"), Path("junk.1CD"), "NEW \"" + Path("junk.1CD") + "\": Ошибка чтения БД"},
        {Path("old.json"), Path("cut.json"), "NEW Снимок \"" + Path("cut.json") + "\": неверный JSON в строке 1"},
        {Path("none.1CD"), Path("new.json"), "OLD "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Want);
        try {
            (void)ReadSides(c.Old, c.New, true);
            // Reached only if ReadSides returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const ESnapshotError& e) {
            // rfind with position 0 can match only at the very start, so a result of 0 means that
            // the message begins with Want.
            EXPECT_EQ(std::string(e.what()).rfind(c.Want, 0), 0u) << e.what();
        }
    }
}

// The saved report names each part of the file by its id; the same report
// in format 1 (labels alone, as older versions wrote it) compares with it
// part for part.
TEST_F(FixtureDiff, PartsOfTheFileByIdInBothFormats) {
    std::ifstream in(Path("new.json"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ordered_json keeps the keys as they stand in the text; plain json would sort them, and the
    // check for "id" as the first key would mean nothing.
    const auto json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(json["format"], 2);
    const auto& parts = json["space"]["parts"];
    ASSERT_EQ(parts.size(), 11u);
    auto older = json;
    older["format"] = 1;
    for (auto& p : older["space"]["parts"]) {
        EXPECT_EQ(p.begin().key(), "id") << p.dump();
        // Format 1 has labels alone, so each label must lead back to the same id. Checked before
        // the id is erased.
        EXPECT_EQ(BreakdownPartId(p["name"].get<std::string>()), p["id"].get<std::string>()) << p.dump();
        p.erase("id");
    }
    const TSnapshot now = ParseSnapshot(text, "new.json");
    const TDiff d = Compare(ParseSnapshot(older.dump(), "old.json"), now);
    std::size_t partLines = 0;
    for (const TFileLine& l : d.FileLines) {
        SCOPED_TRACE(l.Key);
        // A part whose label wasn't matched to its id would show up as two lines, each with one
        // side empty.
        ASSERT_TRUE(l.Value.Old && l.Value.New);
        EXPECT_EQ(l.Value.Delta(), 0);
        // The bool counts as 0 or 1, so this adds up the lines that belong to parts.
        partLines += l.Key.starts_with("parts.");
    }
    EXPECT_EQ(partLines, 11u);
    // The way back, from a line's key to the label shown for it.
    EXPECT_EQ(now.PartLabel("parts.free_pages"), "Свободные страницы");
}

} // namespace
