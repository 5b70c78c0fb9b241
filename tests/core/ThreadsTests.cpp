// The thread count a setting asks for (the programs pass MORVANE_THREADS).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lowlevel/ParallelBlocks.h"
#include "lowlevel/Threads.h"

using namespace morvane;

TEST(WorkerThreads, TheSettingOrTheMachinesCores) {
    // hardware_concurrency may return 0 when the count is unknown, so the lower limit matters.
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    struct Case {
        const char* Setting;
        unsigned Expected;
    };
    // Leading digits count and the result is capped at 64; null, empty, zero, negative or
    // non-numeric settings fall back to the cores.
    const Case cases[] = {
        {"1", 1},         {"4", 4},    {"64", 64},   {"65", 64},    {"100000", 64},  {"12 threads", 12},
        {nullptr, cores}, {"", cores}, {"0", cores}, {"-3", cores}, {"many", cores},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setting ? c.Setting : "(none)");
        EXPECT_EQ(WorkerThreads(c.Setting), c.Expected);
    }
}

TEST(ParallelBlocks, EveryItemOnceInBlocksOfAtLeastTheSizeAsked) {
    struct Case {
        std::size_t Count, MinBlock;
        unsigned Threads;
    };
    const Case cases[] = {{0, 4, 8}, {1, 4, 8}, {7, 4, 8}, {1000, 16, 1}, {1000, 16, 8}, {100000, 1, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Count) + " items, " + std::to_string(c.Threads) + " threads");
        std::vector<std::atomic<int>> seen(c.Count);
        std::atomic<std::size_t> shortBlocks{0};
        std::mutex m;
        std::set<std::thread::id> threads;
        ParallelBlocks(c.Count, c.Threads, c.MinBlock, [&](std::size_t begin, std::size_t end) {
            ASSERT_LT(begin, end);
            if (end - begin < c.MinBlock && end != c.Count) ++shortBlocks;
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
            const std::lock_guard lock(m);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < c.Count; ++i) ASSERT_EQ(seen[i], 1) << i;
        EXPECT_EQ(shortBlocks, 0u); // only the last block may be short
        EXPECT_LE(threads.size(), std::max(1u, c.Threads));
        if (c.Threads == 1 || c.Count <= c.MinBlock) {
            EXPECT_TRUE(threads.empty() || (threads.size() == 1 && *threads.begin() == std::this_thread::get_id()));
        }
    }
}

TEST(ParallelBlocks, TheFirstFailureReachesTheCallerAfterEveryThreadEnded) {
    std::atomic<int> running{0}, ended{0};
    try {
        ParallelBlocks(64, 8, 1, [&](std::size_t begin, std::size_t end) {
            ++running;
            if (begin <= 5 && 5 < end) throw std::runtime_error("блок 5");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ended;
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "блок 5");
    }
    // Every block begun has ended by now.
    EXPECT_EQ(ended, running - 1);
}
