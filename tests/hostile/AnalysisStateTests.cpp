// A failed run leaves the analysis empty, never the previous file's results
// beside a new name; what the table-building threads or the callbacks throw
// comes back to the caller instead of ending the program; a failed
// allocation is reported in words, naming the file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "analysis/Analysis.h"
#include "testdb/ConfigTables.h"
#include "testdb/DbWriter.h"
#include "lowlevel/OutOfMemory.h"
#include "analysis/space/SpaceReport.h"
#include "tests/hostile/TempFolder.h"

namespace morvane::hostile {
namespace {

namespace fx = morvane::fixtures;

fx::TableLayout DataTable(const std::string& name, uint64_t records) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"_IDRRef", "B", false, 16}};
    t.bulk = fx::BulkRecords{records, 0, {}, {}};
    return t;
}

// A database with a configuration, DBNames and a dozen tables.
std::vector<uint8_t> NamedDatabase() {
    fx::ConfigBuilder b;
    b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("Склады", fx::MakeGuid(110)));
    // The configuration table and the parameters table are built from the same files, so that they
    // describe the same catalog.
    const fx::ConfigFiles files = b.Build();
    fx::DbLayout db;
    db.tables.push_back(fx::ConfigTable(files, fx::ConfigLayout::Rows));
    db.tables.push_back(fx::ParamsTable(files));
    // Runs from _Reference900 with 20 records to _Reference909 with 29. With the two tables above
    // that makes 12, the count a later test expects.
    for (int i = 0; i < 10; ++i) db.tables.push_back(DataTable("_Reference" + std::to_string(900 + i), 20 + i));
    return fx::BuildImage(db);
}

// The file name is the one thing that must remain, and it must be the new one; the rest has to be
// back to its empty state.
void ExpectEmpty(const TAnalysis& a, const std::string& fileName, const std::string& when) {
    EXPECT_EQ(a.LastFileName(), fileName) << when;
    EXPECT_EQ(a.Manager(), nullptr) << when;
    EXPECT_EQ(a.Space(), nullptr) << when;
    EXPECT_EQ(a.MetaManager(), nullptr) << when;
    EXPECT_FALSE(a.Config().Loaded) << when;
    EXPECT_EQ(a.DBNamesCount(), 0u) << when;
    EXPECT_TRUE(a.Rows().Empty()) << when;
}

TEST(AnalysisState, AFailedRunLeavesNothingOfThePreviousFile) {
    TTempFolder dir;
    const std::vector<uint8_t> good = NamedDatabase();
    std::vector<uint8_t> badRoot = good;
    // Overwrites 4096 bytes from offset 8192 and leaves what comes before them intact, so this
    // case gets further than the bad header.
    std::memset(badRoot.data() + 2 * 4096, 0x55, 4096);
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that did so
    // would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "fifo.1CD").c_str(), 0600), 0);
    struct TCase {
        std::string What;
        std::function<bool(TAnalysis&)> Run;
    } const cases[] = {
        {"missing file", [&](TAnalysis& a) { return a.LoadDatabase(dir / "none.1CD", true); }},
        {"a FIFO", [&](TAnalysis& a) { return a.LoadDatabase(dir / "fifo.1CD", true); }},
        {"bad header",
         [&](TAnalysis& a) {
             return a.LoadDatabase(std::make_shared<TMemorySource>(std::vector<uint8_t>(100, 'x')), "bad header", true);
         }},
        {"damaged root",
         [&](TAnalysis& a) { return a.LoadDatabase(std::make_shared<TMemorySource>(badRoot), "damaged root", true); }},
    };
    for (const TCase& c : cases) {
        TAnalysis a;
        ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(good), "good", true));
        // Without this the checks after the failed run could pass on an analysis that had been
        // empty from the start.
        ASSERT_TRUE(a.Config().Loaded && a.DBNamesCount() > 0 && a.Space() && !a.Rows().Empty()) << c.What;
        bool result = true;
        try {
            // Failure may come as false or as an exception; both are accepted, since the state
            // left behind is what counts.
            result = c.Run(a);
        } catch (const std::exception&) {
            result = false;
        }
        EXPECT_FALSE(result) << c.What;
        // In the two path cases What is a label and the real path is expected; the memory cases
        // were loaded under their label.
        ExpectEmpty(a,
                    c.What == "missing file" ? dir / "none.1CD"
                    : c.What == "a FIFO"     ? dir / "fifo.1CD"
                                             : c.What,
                    c.What);
    }
}

// A type of its own, so that EXPECT_THROW cannot mistake another runtime_error for the one the
// callback threw.
struct EProgressStop : std::runtime_error {
    EProgressStop() : std::runtime_error("progress stopped") {}
};

TEST(AnalysisState, WhatACallbackThrowsComesBackOnEveryThreadCount) {
    const std::vector<uint8_t> image = NamedDatabase();
    for (unsigned threads : {1u, 2u, 4u, 8u}) {
        TAnalysis a;
        a.Threads = threads;
        int calls = 0;
        a.OnProgress = [&](const std::string&, int32_t pos, int32_t) {
            ++calls;
            // Thrown after counting, so positions 0 to 5 make the six calls expected below.
            if (pos == 5) throw EProgressStop();
        };
        EXPECT_THROW(a.LoadDatabase(std::make_shared<TMemorySource>(image), "x.1CD", true), EProgressStop)
            << threads << " threads";
        EXPECT_EQ(calls, 6) << threads << " threads: no progress after the failure";
        ExpectEmpty(a, "x.1CD", std::to_string(threads) + " threads");
        // The same analysis runs again afterwards.
        a.OnProgress = nullptr;
        // The callback is cleared first, as it would throw at position 5 again.
        EXPECT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(image), "x.1CD", true));
        EXPECT_EQ(a.Manager()->Tables().Count(), 12u);
    }
}

// A source whose reads start failing after a number of them, with what the
// test chooses: something no table's guard catches, or a failed allocation.
class TFailingSource final : public TByteSource {
public:
    TFailingSource(std::vector<uint8_t> bytes, int goodReads, std::function<void()> fail)
        : inner_(std::move(bytes)), left_(goodReads), fail_(std::move(fail)) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        // fetch_sub returns the value before the decrement: with goodReads 3 the calls see 3, 2, 1
        // and succeed, and the fourth sees 0 and fails. Later reads fail too, because the counter
        // keeps falling. fail_ is expected to throw; if it returned, the read would go on as
        // usual.
        if (left_.fetch_sub(1) <= 0) fail_();
        return inner_.ReadAt(offset, out);
    }

private:
    TMemorySource inner_;
    // Atomic because the table-building threads may read at the same time.
    std::atomic<int> left_;
    std::function<void()> fail_;
};

TEST(AnalysisState, AWorkerThatThrowsIsJoinedAndItsErrorRethrown) {
    const std::vector<uint8_t> image = NamedDatabase();
    for (unsigned threads : {1u, 4u}) {
        for (int goodReads : {8, 20, 40}) {
            TAnalysis a;
            a.Threads = threads;
            bool caught = false;
            try {
                // An int is no std::exception, so handlers for that type miss it. An exception
                // that left a thread's function would end the program, so the error has to be
                // carried over to the caller's thread.
                a.LoadDatabase(std::make_shared<TFailingSource>(image, goodReads, [] { throw 42; }), "x.1CD", true);
            } catch (int) {
                caught = true;
            }
            EXPECT_TRUE(caught) << threads << " threads, " << goodReads << " reads";
            ExpectEmpty(a, "x.1CD", "after a worker's failure");
        }
    }
}

TEST(AnalysisState, AFailedAllocationNamesTheFile) {
    const std::vector<uint8_t> image = NamedDatabase();
    for (int goodReads : {1, 3, 10, 30}) {
        TAnalysis a;
        a.Threads = 4;
        std::string message;
        try {
            // There are two good outcomes: the load throws with the message, or it returns true
            // and the tables carry the failure in their Error. A return of false leaves the
            // message empty and fails the check below.
            if (a.LoadDatabase(std::make_shared<TFailingSource>(image, goodReads, [] { throw std::bad_alloc(); }),
                               "/data/base.1CD", true))
                for (std::size_t i = 0; i < a.Manager()->Tables().Count(); ++i)
                    message += a.Manager()->Tables()[i].Error + "\n";
        } catch (const std::bad_alloc& e) {
            message = e.what();
        }
        EXPECT_EQ(message.find("std::bad_alloc"), std::string::npos) << message;
        EXPECT_NE(message.find("недостаточно памяти"), std::string::npos) << goodReads << ": " << message;
        // A message about a table's creation need not name the file; without one the failure
        // concerns the whole run, and the path must be in it.
        if (message.find("Ошибка создания таблицы") == std::string::npos) {
            EXPECT_NE(message.find("недостаточно памяти для анализа файла \"/data/base.1CD\""), std::string::npos)
                << message;
        }
    }
}

} // namespace
} // namespace morvane::hostile
