/*
 * Checks the steps that plan the contents of a generated database. DBNames lines become table
 * names, PickTables cuts that list to the wanted number, SpreadRecords shares the records out
 * among the tables, and ObjectTableLayouts chooses record lengths that meet a mean. The counts
 * match the tables by index, so both lists must keep the same order. The configuration tests cover
 * the number of objects of each kind and the packed size of the files.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "bench/bigdb/Configuration.h"
#include "bench/bigdb/ObjectTables.h"

using namespace morvane;
using namespace morvane::bench;

namespace {

const std::string kZero = "00000000-0000-0000-0000-000000000000";

TEST(BigDbTables, TablesFollowTheDBNamesLines) {
    // Field and line number lines give no table. A VT line takes the name of the object before it
    // as its prefix, so the order of the lines matters: t1 and t2 both follow Document 2 and
    // become _Document2_VT4 and _Document2_VT6.
    const std::vector<fixtures::DBNamesLine> lines = {
        {kZero, "SystemSettings", "1"}, {"a", "Document", "2"}, {"a", "Fld", "3"},        {"t1", "VT", "4"},
        {"t1", "LineNo", "5"},          {"t2", "VT", "6"},      {"t2", "LineNo", "7"},    {"b", "AccumRg", "8"},
        {"b", "AccumRgT", "9"},         {"b", "Fld", "10"},     {"c", "Reference", "11"},
    };
    const auto tables = TablesOfConfiguration(lines);
    std::vector<std::string> names;
    for (const auto& t : tables) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"_Document2", "_Document2_VT4", "_Document2_VT6", "_AccumRg8",
                                               "_AccumRgT9", "_Reference11"}));
    // The flag marks the table that opens an object. _AccumRgT9 has the same identifier as
    // _AccumRg8, so it is not a first table.
    std::vector<bool> first;
    for (const auto& t : tables) first.push_back(t.first);
    EXPECT_EQ(first, (std::vector<bool>{true, false, false, true, false, true}));
}

TEST(BigDbTables, PickingTakesEveryObjectsFirstTableBeforeTheRest) {
    const std::vector<ObjectTableName> all = {
        {"_Document2", "Document", "a", true},    {"_Document2_VT4", "VT", "t1", false},
        {"_AccumRg8", "AccumRg", "b", true},      {"_AccumRgT9", "AccumRgT", "b", false},
        {"_Reference11", "Reference", "c", true},
    };
    auto names = [](const std::vector<ObjectTableName>& v) {
        std::vector<std::string> out;
        for (const auto& t : v) out.push_back(t.name);
        return out;
    };
    // Three places go to the three first tables, passing over _Document2_VT4. A fourth place lets
    // it in, and the result keeps the order of the full list.
    EXPECT_EQ(names(PickTables(all, 3)), (std::vector<std::string>{"_Document2", "_AccumRg8", "_Reference11"}));
    EXPECT_EQ(names(PickTables(all, 4)),
              (std::vector<std::string>{"_Document2", "_Document2_VT4", "_AccumRg8", "_Reference11"}));
    // A wanted number of 0 means no limit, and one beyond the list also returns all of it.
    EXPECT_EQ(PickTables(all, 0).size(), all.size());
    EXPECT_EQ(PickTables(all, 99).size(), all.size());
}

TEST(BigDbTables, RecordsAreSpreadExactlyAndUnevenly) {
    std::vector<ObjectTableName> tables;
    for (int i = 0; i < 200; ++i) tables.push_back({"_InfoRg" + std::to_string(i), "InfoRg", "g", true});
    // The enumeration and the constant go last on purpose: the checks below find them as
    // counts[200] and counts.back().
    tables.push_back({"_Enum900", "Enum", "e", true});
    tables.push_back({"_Const901", "Const", "k", true});
    const auto counts = SpreadRecords(tables, 1'000'000, 7);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), uint64_t(0)), 1'000'000u);
    EXPECT_EQ(counts.back(), 1u); // a constant has one record
    EXPECT_GE(counts[200], 3u);
    EXPECT_LE(counts[200], 30u);
    // Leaves out the last two entries, which get small counts of their own. An even split would
    // give each of the 200 registers about 5 000 records; the largest must have over 100 000.
    const uint64_t largest = *std::max_element(counts.begin(), counts.end() - 2);
    EXPECT_GT(largest, 100'000u);                           // a Zipf law: the largest table holds a big share
    EXPECT_EQ(SpreadRecords(tables, 1'000'000, 7), counts); // the seed decides
}

TEST(BigDbTables, RecordLengthsMeetTheMeanAskedFor) {
    std::vector<ObjectTableName> tables;
    for (int i = 0; i < 300; ++i)
        tables.push_back({"_Document" + std::to_string(i), i % 2 ? "Document" : "InfoRg", "g", true});
    const auto counts = SpreadRecords(tables, 2'000'000, 3);
    for (double mean : {100.0, 135.0, 300.0}) {
        TableSizing sizing;
        sizing.meanRecordLength = mean;
        const auto layouts = ObjectTableLayouts(tables, counts, sizing, 8192, 3);
        double slots = 0, bytes = 0;
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            slots += double(counts[i]);
            // The mean is weighted by records: a table with many short records pulls it down more
            // than a small table with long ones.
            bytes += double(counts[i]) * fixtures::RecordLength(layouts[i]);
            // ASSERT, because the next line dereferences the optional. An index must fill whole
            // pages of 8192 bytes.
            ASSERT_TRUE(layouts[i].indexLength);
            EXPECT_EQ(*layouts[i].indexLength % 8192, 0u);
        }
        EXPECT_NEAR(bytes / slots, mean, mean * 0.05) << mean;
    }
}

TEST(BigDbConfiguration, KindCountsAddUp) {
    // Includes 0 and 1, where sharing out by proportion and rounding could easily lose or add an
    // object.
    for (uint64_t n : {0u, 1u, 37u, 3000u, 10'000u}) {
        uint64_t sum = 0;
        for (const auto& [kind, count] : KindCounts(n)) sum += count;
        EXPECT_EQ(sum, n);
    }
}

TEST(BigDbConfiguration, FilledFilesPackToAboutTheTarget) {
    const uint64_t target = 3ull << 20;
    const BenchConfiguration c = MakeConfiguration(400, target, 5);
    // The target of 3 MiB may be missed by a quarter either way, so 2.25 to 3.75 MiB pass.
    EXPECT_NEAR(double(c.packedBytes), double(target), double(target) * 0.25);
    EXPECT_GT(c.unpackedBytes, 3 * c.packedBytes); // text packs as configuration text does
    EXPECT_LT(c.unpackedBytes, 12 * c.packedBytes);
    // A target of 0 asks for no filling. The number of rows must stay the same, since filling
    // makes files longer and does not add any.
    const BenchConfiguration plain = MakeConfiguration(400, 0, 5);
    EXPECT_LT(plain.packedBytes, c.packedBytes / 4);
    EXPECT_EQ(plain.rows.size(), c.rows.size());
    EXPECT_EQ(plain.rows.front().fileName, "root");
}

} // namespace
