// Stopping a run: whatever read a stop request comes at, with one thread or
// several, the run ends with EAnalysisCancelled and never with an error or a
// half result; the watched source counts bytes and refuses reads once asked.
#include <chrono>
#include <stop_token>

#include <gtest/gtest.h>

#include "analysis/Analysis.h"
#include "lowlevel/Cancel.h"
#include "testdb/ConfigTables.h"
#include "testdb/DbWriter.h"
#include "tables/Manager.h"
#include "lowlevel/WatchedSource.h"

using namespace morvane;
namespace fx = morvane::fixtures;

namespace {

// Serves an image and asks for a stop while serving read number stopAt.
class TStopAt final : public TByteSource {
public:
    TStopAt(const fx::Bytes& image, std::stop_source stop, uint64_t stopAt)
        : inner_(std::span<const uint8_t>(image)), stop_(std::move(stop)), stopAt_(stopAt) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        if (++reads_ == stopAt_) stop_.request_stop();
        return inner_.ReadAt(offset, out);
    }
    uint64_t Reads() const { return reads_; }

private:
    TMemorySource inner_;
    std::stop_source stop_;
    uint64_t stopAt_;
    std::atomic<uint64_t> reads_{0};
};

fx::DbLayout ManyTables() {
    fx::DbLayout s;
    for (int i = 0; i < 24; ++i) {
        fx::TableLayout t;
        t.name = "_Reference" + std::to_string(100 + i);
        t.fields = {{"_IDRRef", "B", false, 16}, {"_Description", "NVC", false, 40}};
        t.bulk = fx::BulkRecords{uint64_t(200 + 150 * i), 10, {}, {}};
        s.tables.push_back(std::move(t));
    }
    return s;
}

} // namespace

TEST(Cancel, AStopAtAnyReadEndsTheRunAsCancelled) {
    const fx::Bytes image = fx::BuildImage(ManyTables());
    for (const unsigned threads : {1u, 4u}) {
        // A run that nobody stops: how many reads it takes.
        auto whole = std::make_shared<TStopAt>(image, std::stop_source(), 0);
        {
            TAnalysis a;
            a.Threads = threads;
            ASSERT_TRUE(a.LoadDatabase(whole, "many.1CD", true));
            ASSERT_EQ(a.Rows().Top.size(), 24u);
        }
        const uint64_t reads = whole->Reads();
        ASSERT_GT(reads, 30u);
        for (uint64_t at : {uint64_t(1), uint64_t(2), uint64_t(5), reads / 4, reads / 2, reads - 1, reads}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", stop at read " + std::to_string(at));
            std::stop_source stop;
            TAnalysis a;
            a.Threads = threads;
            a.Stop = stop.get_token();
            auto src = std::make_shared<TStopAt>(image, stop, at);
            EXPECT_THROW(a.LoadDatabase(src, "many.1CD", true), EAnalysisCancelled);
            EXPECT_TRUE(a.Rows().Empty());
            // Nothing is read long after the stop: at most the tables under way finish a run.
            EXPECT_LE(src->Reads(), at + 64);
        }
    }
}

TEST(Cancel, AStopBeforeTheRunReadsNoTable) {
    const fx::Bytes image = fx::BuildImage(ManyTables());
    std::stop_source stop;
    stop.request_stop();
    TAnalysis a;
    a.Stop = stop.get_token();
    std::vector<std::string> progress;
    a.OnProgress = [&](const std::string& t, int32_t, int32_t) { progress.push_back(t); };
    EXPECT_THROW(a.LoadDatabase(std::make_shared<TMemorySource>(image), "many.1CD", true), EAnalysisCancelled);
    EXPECT_TRUE(progress.empty());
    EXPECT_STREQ(EAnalysisCancelled().what(), "Анализ отменён");
}

// The table list on its own, without the run's checks after it: a stop
// asked while it is built, on one thread or several, with the deleted-record
// scan (which looks at the stop itself) or without, ends the list with
// EAnalysisCancelled; no table is begun after the stop.
TEST(Cancel, AStopDuringTheTableListEndsIt) {
    const fx::Bytes image = fx::BuildImage(ManyTables());
    for (const bool deleted : {false, true})
        for (const unsigned threads : {1u, 4u}) {
            // Progress names the tables built, in table order.
            std::vector<int32_t> shown;
            auto open = [&](std::shared_ptr<TByteSource> src, std::stop_token stop) {
                shown.clear();
                auto m = std::make_unique<T1CDManager>(std::move(src), "many.1CD", TTableLogEvent{},
                                                       [&](const std::string& name, int32_t at, int32_t) {
                                                           EXPECT_FALSE(name.empty());
                                                           shown.push_back(at);
                                                       });
                m->SetAnalyseDeleted(deleted);
                m->Threads = threads;
                m->File().Stop = std::move(stop);
                return m;
            };
            auto whole = std::make_shared<TStopAt>(image, std::stop_source(), 0);
            {
                auto m = open(whole, {});
                ASSERT_TRUE(m->Open());
                ASSERT_EQ(m->Tables().Count(), 24u);
            }
            const uint64_t reads = whole->Reads();
            for (const uint64_t at : {reads / 4, reads / 2, reads * 3 / 4}) {
                SCOPED_TRACE((deleted ? "deleted scan, " : "") + std::to_string(threads) + " threads, stop at read " +
                             std::to_string(at) + " of " + std::to_string(reads));
                std::stop_source stop;
                auto src = std::make_shared<TStopAt>(image, stop, at);
                auto m = open(src, stop.get_token());
                EXPECT_THROW(m->Open(), EAnalysisCancelled);
                EXPECT_EQ(m->Tables().Count(), 0u);
                // At most the tables under way go on to their end.
                EXPECT_LE(src->Reads(), at + 64);
                for (std::size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], int32_t(k));
            }
        }
}

TEST(Cancel, WatchedSourceCountsAndRefusesOnceStopped) {
    const fx::Bytes image(10000, 7);
    std::stop_source stop;
    TWatchedSource src(std::make_shared<TMemorySource>(std::span<const uint8_t>(image)), stop.get_token());
    uint8_t buf[4096];
    EXPECT_EQ(src.ReadAt(0, buf), 4096u);
    EXPECT_EQ(src.ReadAt(8000, buf), 2000u); // short at the end: only what came counts
    EXPECT_EQ(src.BytesRead(), 6096u);
    EXPECT_EQ(src.Size(), 10000u);
    stop.request_stop();
    EXPECT_THROW(src.ReadAt(0, buf), EAnalysisCancelled);
    EXPECT_EQ(src.BytesRead(), 6096u);
    // A finished run's file goes on being read whatever the stop says.
    src.Disarm();
    EXPECT_EQ(src.ReadAt(0, buf), 4096u);
}

namespace {
// A configuration of many objects, one row each, whose files are large
// enough for the read-ahead's threads, beside one data table.
fx::Bytes ConfiguredImage() {
    fx::ConfigBuilder b;
    for (uint32_t i = 0; i < 240; ++i)
        b.Add(i % 2 ? fx::ConfigKind::Catalogs : fx::ConfigKind::Documents,
              fx::ConfigObject("Объект" + std::to_string(i), fx::MakeGuid(5000 + i)));
    fx::ConfigFiles files = b.Build();
    for (auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName) bytes.insert(bytes.end(), 40 * 1024, ' ');
    fx::DbLayout db;
    db.tables.push_back(fx::ConfigTable(files, fx::ConfigLayout::Rows));
    db.tables.push_back(fx::ParamsTable(files));
    fx::TableLayout t;
    t.name = files.KeyOf(fx::MakeGuid(5001), "Reference");
    t.fields = {{"_IDRRef", "B", false, 16}};
    t.bulk = fx::BulkRecords{100, 0, {}, {}};
    db.tables.push_back(std::move(t));
    return fx::BuildImage(db);
}
} // namespace

// A stop asked half-way through the configuration's object files ends the
// run within a file or two on every thread, also when the reads themselves
// do not look at the stop: far fewer reads than the rest of the files take.
TEST(Cancel, AStopDuringTheConfigurationEndsItPromptly) {
    const fx::Bytes image = ConfiguredImage();
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        // Unstopped: the reads from the start of the configuration to the end.
        uint64_t before = 0;
        auto whole = std::make_shared<TStopAt>(image, std::stop_source(), 0);
        {
            TAnalysis a;
            a.Threads = threads;
            a.OnStatus = [&](const std::string& text) {
                if (text == "Чтение конфигурации 1С") before = whole->Reads();
            };
            ASSERT_TRUE(a.LoadDatabase(whole, "conf.1CD", true));
            ASSERT_TRUE(a.Config().Loaded) << a.Config().Error;
            ASSERT_GT(a.Config().Objects, 240u);
        }
        const uint64_t configReads = whole->Reads() - before;
        ASSERT_GT(configReads, 480u); // at least two reads per object file

        std::stop_source stop;
        const uint64_t at = before + configReads / 2;
        auto src = std::make_shared<TStopAt>(image, stop, at);
        TAnalysis a;
        a.Threads = threads;
        a.Stop = stop.get_token();
        std::string step;
        a.OnStatus = [&](const std::string& text) { step = text; };
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(a.LoadDatabase(src, "conf.1CD", true), EAnalysisCancelled);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_EQ(step, "Чтение конфигурации 1С");
        EXPECT_TRUE(a.Rows().Empty());
        EXPECT_FALSE(a.Config().Loaded);
        EXPECT_LT(src->Reads() - at, configReads / 10);
    }
}
