// Building the table list with a caller working beside it: the descriptions
// are all in before the scans, each table is handed on complete and in root
// order, and a failure lets the caller stop before the tables go.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/core/FixtureSupport.h"
#include "tables/V8Table.h"

using namespace morvane;
using namespace morvane::test;

namespace {

fx::DbLayout ManyTables() {
    fx::DbLayout s;
    for (int i = 0; i < 14; ++i)
        s.tables.push_back(SimpleTable("T" + std::to_string(i), 30 + 25 * i, {2, 5, std::size_t(7 + i)}));
    return s;
}

// What a table shows after its build, to compare builds with.
std::string Figures(const TV8Table& t) {
    return t.Name + " " + std::to_string(t.RecordCount) + " " + std::to_string(t.DeletedCount) + " " +
           std::to_string(t.DeletedSize) + " " + std::to_string(t.FreeChainSlots) + " " +
           std::to_string(t.FreeChainWalked) + " " + (t.Figures ? "figures" : "none") + " " + t.Error;
}

} // namespace

TEST(TableBuild, HooksSeeEveryDescriptionFirstThenCompleteTablesInOrder) {
    const fx::Bytes image = fx::BuildImage(ManyTables());
    // The plain build on one thread is the reference.
    auto plain = OpenImage(image, {});
    ASSERT_TRUE(plain->manager->Open());
    const TV8TableList& want = plain->manager->Tables();
    ASSERT_EQ(want.Count(), 14u);
    for (const bool deleted : {true, false}) {
        for (const unsigned threads : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, scan " + std::to_string(deleted));
            auto reference = OpenImage(image, {}, deleted);
            ASSERT_TRUE(reference->manager->Open());
            auto o = OpenImage(image, {}, deleted);
            o->manager->Threads = threads;
            ASSERT_TRUE(o->manager->OpenRoot());
            int described = 0;
            std::vector<std::size_t> built;
            std::vector<std::string> namesAtDescribed;
            TTableBuildHooks hooks;
            hooks.Described = [&] {
                ++described;
                EXPECT_TRUE(built.empty());
                for (const auto& t : o->manager->Tables().Items) namesAtDescribed.push_back(t ? t->Name : "?");
            };
            hooks.Built = [&](std::size_t i, const TV8Table& t) {
                built.push_back(i);
                // Complete when handed on: the same figures as the plain build.
                EXPECT_EQ(Figures(t), Figures(reference->manager->Tables()[i]));
                EXPECT_EQ(&t, &o->manager->Tables()[i]);
            };
            hooks.Failing = [] { ADD_FAILURE() << "no failure here"; };
            o->manager->BuildTables(hooks);
            EXPECT_EQ(described, threads > 1 ? 1 : 0);
            if (threads > 1) {
                ASSERT_EQ(namesAtDescribed.size(), 14u);
                for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(namesAtDescribed[i], want[i].Name);
            }
            std::vector<std::size_t> order(14);
            for (std::size_t i = 0; i < 14; ++i) order[i] = i;
            EXPECT_EQ(built, order);
            // Messages and progress as the plain build gives them.
            EXPECT_EQ(o->log, reference->log);
            EXPECT_EQ(o->progress, reference->progress);
        }
    }
}

TEST(TableBuild, AFailureTellsTheCallerBeforeTheTablesGo) {
    const fx::Bytes image = fx::BuildImage(ManyTables());
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        auto o = OpenImage(image, {});
        o->manager->Threads = threads;
        ASSERT_TRUE(o->manager->OpenRoot());
        int failing = 0;
        std::size_t tablesWhenFailing = 0;
        TTableBuildHooks hooks;
        hooks.Described = [] {};
        hooks.Built = [&](std::size_t i, const TV8Table&) {
            if (i == 4) throw std::runtime_error("walk failed");
        };
        hooks.Failing = [&] {
            ++failing;
            tablesWhenFailing = o->manager->Tables().Count();
        };
        EXPECT_THROW(o->manager->BuildTables(hooks), std::runtime_error);
        EXPECT_EQ(failing, 1);
        EXPECT_EQ(tablesWhenFailing, 14u); // still there for whatever reads them
        EXPECT_EQ(o->manager->Tables().Count(), 0u);
        EXPECT_EQ(o->progress.size(), 5u);
    }
}
