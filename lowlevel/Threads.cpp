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
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes it 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

void TuneAllocator() {
#if defined(__GLIBC__)
    // An arena per worker (eight at most): fewer made the configuration's
    // workers queue for the arena locks, about a twentieth of a run's CPU
    // on a large configuration. What more arenas would keep resident is
    // given back instead: freed room at the top of a heap above 4 MB goes
    // back to the system, and blocks of 1 MB or more (unpacked files, output
    // pieces) are mapped on their own and unmapped when freed. Setting them
    // fixes both limits, which the library otherwise raises as it goes.
    mallopt(M_ARENA_MAX, 8);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace morvane
