// The advice on every real sample: what a compaction gives back is free pages
// plus free space inside tables, and every entry's bytes are the sum of its
// tables' figures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "advice/AdviceReport.h"
#include "analysis/Analysis.h"
#include "tests/core/TestSupport.h"

using namespace morvane;

TEST(RealDbAdvice, ReclaimableAndEveryEntryAddUp) {
    MORVANE_REQUIRE_REALDB();
    for (const std::string& path : test::RealDatabases()) {
        SCOPED_TRACE(path);
        TAnalysis a;
        ASSERT_TRUE(a.LoadDatabase(path, true));
        const auto j = nlohmann::json::parse(RenderJsonReportWithAdvice(a));
        const auto& space = j["space"];
        const auto& rec = space["reclaimable"];
        uint64_t freeInside = 0;
        for (const auto& t : j["tables"]) freeInside += t["free_bytes"].get<uint64_t>();
        EXPECT_EQ(rec["free_pages_bytes"].get<uint64_t>(), space["free_page_bytes"].get<uint64_t>());
        EXPECT_EQ(rec["free_inside_tables_bytes"].get<uint64_t>(), freeInside);
        EXPECT_EQ(rec["bytes"].get<uint64_t>(), space["free_page_bytes"].get<uint64_t>() + freeInside);
        EXPECT_TRUE(rec["reason"].is_null());
        uint64_t previous = UINT64_MAX;
        for (const auto& e : j["advice"]) {
            SCOPED_TRACE(e["id"].get<std::string>());
            EXPECT_LE(e["bytes"].get<uint64_t>(), previous); // largest first
            previous = e["bytes"].get<uint64_t>();
            uint64_t disk = 0, free = 0;
            for (const auto& name : e["tables"])
                for (const auto& t : j["tables"])
                    if (t["name"] == name) {
                        disk += t["disk_bytes"].get<uint64_t>();
                        free += t["free_bytes"].get<uint64_t>();
                    }
            if (e["id"] == "compaction") {
                EXPECT_EQ(e["bytes"], rec["bytes"]);
                EXPECT_EQ(free, freeInside); // every table with free space is listed
            } else {
                EXPECT_EQ(e["bytes"].get<uint64_t>(), disk);
            }
            EXPECT_FALSE(e["text"].get<std::string>().empty());
        }
    }
}
