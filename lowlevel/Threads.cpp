#include "Threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvane {

unsigned WorkerThreads() {
    if (const char* env = std::getenv("MORVANE_THREADS")) {
        const long n = std::strtol(env, nullptr, 10);
        if (n >= 1) return static_cast<unsigned>(std::min(n, 64L));
    }
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

void LimitAllocatorArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 4);
#endif
}

} // namespace morvane
