// A small database from make-big-db's planner, read back by the analysis and
// by the two baseline programs.
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "analysis/Analysis.h"
#include "bench/bigdb/BigDb.h"

using namespace morvane;
using namespace morvane::bench;
namespace fs = std::filesystem;

namespace {

// Runs a program on one file and reads its output as lines of a name, a space and a value. The
// result maps names to values, with the program's status under "exit". If the program cannot be
// started the map stays empty, and a caller's out.at("exit") throws.
std::map<std::string, std::string> RunTool(const std::string& exe, const std::string& file) {
    std::map<std::string, std::string> out;
    const std::string cmd = "'" + exe + "' '" + file + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        // Splits at the first space only, so a value may hold spaces itself. Lines without a space
        // are dropped.
        const auto sp = s.find(' ');
        if (sp != std::string::npos) out[s.substr(0, sp)] = s.substr(sp + 1);
    }
    // pclose returns a wait status and not the bare exit code; on Linux an exit code of 1 shows as
    // 256. Only "0" means success, which is what the callers compare with. Stored last, it also
    // replaces any output line of that name.
    out["exit"] = std::to_string(pclose(p));
    return out;
}

BigDbOptions SmallOptions(const std::string& file, bool newer) {
    BigDbOptions o;
    o.file = file;
    o.tables = 80;
    o.records = 60'000;
    o.deletedPercent = 10;
    o.configObjects = 120;
    o.configBytes = 1ull << 20;
    o.newerLayout = newer;
    // The page size has to go with the layout: the older one has fixed pages of 4096 bytes.
    o.pageSize = newer ? 8192 : 4096;
    return o;
}

// Keeps the plan beside the path, so that a test can compare what was read back with what was
// meant to be written.
struct Written {
    std::string file;
    BigDb db;
};

Written WriteSmall(const std::string& name, bool newer) {
    Written w;
    // ctest runs each test in a process of its own, side by side: one file each.
    w.file = (fs::path(::testing::TempDir()) / (std::to_string(getpid()) + "-" + name)).string();
    w.db = PlanBigDb(SmallOptions(w.file, newer));
    fixtures::WriteDatabase(w.file, w.db.layout);
    return w;
}

class SmallBigDb : public ::testing::TestWithParam<bool> {};

// Writes the database in one of the two layouts, loads it and compares each table with its plan.
// Names, slot counts, deleted counts and object names must all agree.
TEST_P(SmallBigDb, AnalysisNamesEveryObjectTableAndCountsEverySlot) {
    const bool newer = GetParam();
    const Written w = WriteSmall(newer ? "bench-small-newer.1CD" : "bench-small-older.1CD", newer);
    TAnalysis a;
    ASSERT_TRUE(a.LoadDatabase(w.file, true));
    ASSERT_TRUE(a.Config().Loaded) << a.Config().Error;
    EXPECT_GE(a.Config().Objects, 120u);
    const auto& tables = a.Manager()->Tables();
    // Both counts are asserted because the loop below walks the two lists with one index and
    // relies on their equal order.
    ASSERT_EQ(tables.Count(), 80u);
    ASSERT_EQ(w.db.layout.tables.size(), 80u);

    std::size_t named = 0;
    for (std::size_t i = 0; i < tables.Count(); ++i) {
        const TV8Table& t = tables[i];
        const fixtures::TableLayout& s = w.db.layout.tables[i];
        ASSERT_EQ(t.Name, s.name);
        EXPECT_TRUE(t.Error.empty()) << t.Name << ": " << t.Error;
        if (s.bulk) {
            EXPECT_EQ(t.RecordCount, s.bulk->count + 1) << t.Name; // slot 0 included
            const uint64_t every = s.bulk->deleteEvery;
            // Every deleteEvery-th record is deleted: 1 000 records with a spacing of 10 give 100
            // deleted ones and 1 001 slots. The test for 0 avoids a division by zero when nothing
            // is deleted.
            EXPECT_EQ(t.DeletedCount, every ? s.bulk->count / every : 0) << t.Name;
            EXPECT_EQ(t.DeletedSize, t.DeletedCount * t.RecordLength) << t.Name;
        }
        const std::string object = a.FindObjectName(t.Name);
        if (t.Name.rfind("_", 0) != 0 || t.Name.rfind("_SYSTEM", 0) == 0 || t.Name.rfind("_COMMON", 0) == 0 ||
            t.Name.rfind("_REP", 0) == 0 || t.Name.rfind("_FRM", 0) == 0 || t.Name.rfind("_USERS", 0) == 0)
            continue; // the platform's own tables have no object
        EXPECT_FALSE(object.empty()) << t.Name;
        if (t.Name.find("_VT") != std::string::npos) {
            EXPECT_NE(object.find(".ТабличныеЧасти."), std::string::npos) << t.Name << " " << object;
            EXPECT_FALSE(a.FindOwnerName(t.Name).empty()) << t.Name;
        }
        named += object.empty() ? 0 : 1;
    }
    // The tables that got a name must be exactly as many as the plan made for objects. This
    // catches an object table that the filter above passed over by its prefix.
    EXPECT_EQ(named, w.db.objectTables);
    fs::remove(w.file);
}

// Runs the test once for each layout. The names Newer and Older replace the plain parameter in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Layouts, SmallBigDb, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Newer" : "Older"; });

// Writes one database for the whole suite, as making it is the slow part. The tests share it and
// must only read it.
class Baselines : public ::testing::Test {
protected:
    static void SetUpTestSuite() { written_ = std::make_unique<Written>(WriteSmall("bench-baselines.1CD", true)); }
    static void TearDownTestSuite() {
        // The file goes first, since its path is lost once written_ is reset.
        fs::remove(written_->file);
        written_.reset();
    }
    static std::unique_ptr<Written> written_;
};
std::unique_ptr<Written> Baselines::written_;

// Adds up slots, deleted records and their bytes over all tables and expects the same sums from
// the separate program. It returns void because ASSERT macros need that; a fatal failure ends this
// function but not its caller.
void ExpectNaiveMatchesAnalysis(const std::string& file) {
    TAnalysis a;
    ASSERT_TRUE(a.LoadDatabase(file, true));
    uint64_t slots = 0, deleted = 0, bytes = 0;
    for (const auto& t : a.Manager()->Tables().Items) {
        slots += t->RecordCount;
        deleted += t->DeletedCount;
        bytes += t->DeletedSize;
    }
    const auto out = RunTool(NAIVE_SCAN_EXE, file);
    ASSERT_EQ(out.at("exit"), "0") << file;
    EXPECT_EQ(out.at("slots"), std::to_string(slots)) << file;
    EXPECT_EQ(out.at("deleted"), std::to_string(deleted)) << file;
    EXPECT_EQ(out.at("deleted_bytes"), std::to_string(bytes)) << file;
    // The program makes exactly two system calls for each slot it visits. The expected value comes
    // from its own slot count, which was compared with the analysis above.
    EXPECT_EQ(out.at("system_calls"), std::to_string(2 * std::stoull(out.at("slots")))) << file;
}

TEST_F(Baselines, NaiveScanCountsWhatTheAnalysisCounts) { ExpectNaiveMatchesAnalysis(written_->file); }

TEST_F(Baselines, InflateAllUnpacksEveryConfigFileAndDBNames) {
    const auto out = RunTool(INFLATE_ALL_EXE, written_->file);
    ASSERT_EQ(out.at("exit"), "0");
    const BenchConfiguration& c = written_->db.config;
    // The table at index 1 of the plan holds the configuration files, one record each. The program
    // also unpacks DBNames, hence one more file than there are rows.
    const std::size_t configRows = written_->db.layout.tables[1].records.size();
    EXPECT_EQ(out.at("files"), std::to_string(configRows + 1));
    // DBNames is stored with a byte-order mark in front of its text.
    const uint64_t dbNames = 3 + c.files.dbNames.size();
    EXPECT_EQ(out.at("unpacked_bytes"), std::to_string(c.unpackedBytes + dbNames));
    EXPECT_EQ(out.at("not_packed"), "0");
}

TEST(BaselinesOnRealFiles, NaiveScanCountsWhatTheAnalysisCounts) {
    const fs::path dir = MORVANE_REALDB_DIR;
    if (!fs::is_directory(dir)) GTEST_SKIP() << "sample databases not found in " << dir;
    int seen = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".1CD") {
            // Counts the samples so that a directory without any is reported as skipped and not as
            // passed.
            ++seen;
            ExpectNaiveMatchesAnalysis(e.path().string());
        }
    if (seen == 0) GTEST_SKIP() << "no .1CD files in " << dir;
}

} // namespace
