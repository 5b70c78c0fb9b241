/*
 * Checks how the command line of the big database generator turns into BigDbOptions. Parse passes
 * each word list to ParseBigDbOptions; the tests compare the resulting fields or expect EUsage. A
 * preset fills in several fields at once, and options after it replace single ones. The last test
 * covers the step from a percentage to the spacing of deleted slots.
 */
#include <gtest/gtest.h>

#include "bench/bigdb/BigDbOptions.h"

using namespace morvane::bench;

namespace {

BigDbOptions Parse(std::vector<std::string> args) { return ParseBigDbOptions(args); }

TEST(BigDbOptions, DefaultsAreTheFourGigabytePreset) {
    const BigDbOptions o = Parse({"f.1CD"});
    EXPECT_EQ(o.file, "f.1CD");
    EXPECT_EQ(o.tables, 3000u);
    EXPECT_EQ(o.records, 20'000'000u);
    EXPECT_EQ(o.deletedPercent, 10);
    EXPECT_EQ(o.configObjects, 3000u);
    EXPECT_EQ(o.configBytes, 0u);
    EXPECT_TRUE(o.newerLayout);
    EXPECT_EQ(o.pageSize, 8192u);
}

TEST(BigDbOptions, ErpPresetAndLaterOptionsOverrideIt) {
    const BigDbOptions cfg10k = Parse({"f", "--preset", "huge-config"});
    EXPECT_EQ(cfg10k.configObjects, 10'000u);
    EXPECT_EQ(cfg10k.configBytes, 200ull << 20);
    EXPECT_EQ(cfg10k.tables, 0u);

    // The size in MiB becomes bytes, 3 giving 3 << 20, and underscores may group the digits of a
    // number.
    const BigDbOptions o = Parse({"f", "--preset", "huge-config", "--tables", "500", "--records", "1_000_000",
                                  "--deleted", "25", "--config-mb", "3", "--layout", "older"});
    EXPECT_EQ(o.tables, 500u);
    EXPECT_EQ(o.records, 1'000'000u);
    EXPECT_EQ(o.deletedPercent, 25);
    EXPECT_EQ(o.configBytes, 3ull << 20);
    EXPECT_FALSE(o.newerLayout);
    EXPECT_EQ(o.pageSize, 4096u); // the older layout has fixed pages
}

TEST(BigDbOptions, BadCommandLinesAreUsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {},                        // no file
        {"f", "--tables"},         // missing value
        {"f", "--tables", "3k"},   // not a number
        {"f", "--deleted", "101"}, // over 100 %
        {"f", "--deleted", "-1"},
        {"f", "--page-size", "5000"},   // not a power of two
        {"f", "--page-size", "131072"}, // too large
        {"f", "--preset", "huge"},
        {"f", "--layout", "oldest"},
        {"f", "g"}, // two files
        {"f", "--frobnicate"},
    };
    for (const auto& args : bad) EXPECT_THROW(Parse(args), EUsage) << ::testing::PrintToString(args);
}

TEST(BigDbOptions, DeletedShareBecomesEveryKthSlot) {
    // The spacing is 100 / percent in whole slots: 33 % gives 3, 0.1 % gives 1000. A result of 0
    // means that no slot is deleted, so it must not be used as a divisor.
    const std::vector<std::pair<double, uint64_t>> cases = {{0, 0}, {10, 10}, {33, 3}, {50, 2}, {100, 1}, {0.1, 1000}};
    for (const auto& [percent, every] : cases) EXPECT_EQ(DeleteEvery(percent), every) << percent;
}

} // namespace
