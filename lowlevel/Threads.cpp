#include "lowlevel/Threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace morvane {

unsigned WorkerThreads(const char* setting) {
    if (setting) {
        const long n = std::strtol(setting, nullptr, 10);
        if (n >= 1) return static_cast<unsigned>(std::min(n, 64L));
    }
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

void LimitAllocatorArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 4);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace morvane
