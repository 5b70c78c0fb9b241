// Checks on the real sample databases: every table builds without an error,
// and record data is a whole number of slots.
#include <filesystem>

#include <gtest/gtest.h>

#include "tables/Manager.h"
#include "tests/core/TestSupport.h"

using namespace morvane;

// The macro has to come first: it returns from the test when no sample databases are present, so
// the loop below is never reached with an empty list.
TEST(RealDatabases, EveryTableBuildsAndDataIsWholeSlots) {
    MORVANE_REQUIRE_REALDB();
    for (const auto& path : test::RealDatabases()) {
        SCOPED_TRACE(path);
        std::vector<std::string> errors;
        int progress = 0;
        T1CDManager m(
            path,
            [&](const std::string& text, const TV8Table&) {
                if (text.starts_with("Ошибка создания таблицы [")) errors.push_back(text);
            },
            [&](const std::string&, int32_t, int32_t) { ++progress; });
        // The record counts compared below are filled by the deleted-record scan, so it is
        // switched on before Open builds the tables.
        m.SetAnalyseDeleted(true);
        ASSERT_TRUE(m.Open());
        // The streamed part is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(progress, int(m.Tables().Count()));
        EXPECT_GT(m.Tables().Count(), 10u);
        for (const auto& t : m.Tables().Items) {
            // A table without fields or without data has no slots to divide.
            if (t->FieldCount() == 0 || t->DataSize == 0) continue;
            EXPECT_EQ(t->DataSize % t->RecordLength, 0u) << t->Name;
            EXPECT_EQ(t->RecordCount, t->DataSize / t->RecordLength) << t->Name;
        }
        EXPECT_NE(m.Tables().TableByName("config"), nullptr);
        EXPECT_EQ(m.Tables().TableByName("CONFIG"), m.Tables().TableByName("Config"));
    }
}
