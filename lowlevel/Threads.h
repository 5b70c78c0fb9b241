#pragma once
namespace morvane {
// Threads the analysis may use at once: the machine's cores, at most 8, or
// the number in the environment variable MORVANE_THREADS (1 keeps all work
// on the calling thread).
unsigned WorkerThreads();

// The C library gives each thread that allocates an arena of its own, and an
// arena keeps what was freed in it: the parse trees the worker threads build
// and hand over then stay resident in up to eight arenas. The programs call
// this once at start to share a few arenas among all threads (glibc only).
void LimitAllocatorArenas();
} // namespace morvane
