// The thread count a setting asks for (the programs pass MORVANE_THREADS).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "lowlevel/Threads.h"

using namespace morvane;

TEST(WorkerThreads, TheSettingOrTheMachinesCores) {
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    struct Case {
        const char* Setting;
        unsigned Expected;
    };
    const Case cases[] = {
        {"1", 1},         {"4", 4},    {"64", 64},   {"65", 64},    {"100000", 64},  {"12 threads", 12},
        {nullptr, cores}, {"", cores}, {"0", cores}, {"-3", cores}, {"many", cores},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setting ? c.Setting : "(none)");
        EXPECT_EQ(WorkerThreads(c.Setting), c.Expected);
    }
}
