#pragma once
namespace morvane {
// Threads the analysis may use at once: the count the setting asks for
// (decimal, from 1; above 64 taken as 64; 1 keeps all work on the calling
// thread), or, without a setting or with one that is not such a count, the
// machine's cores, at most 8. The core never looks at the environment: the
// programs pass the text of MORVANE_THREADS here, once, at their start, and
// hand the count on.
unsigned WorkerThreads(const char* setting);

// The C library gives each thread that allocates an arena of its own, and an
// arena keeps what was freed in it: the parse trees the worker threads build
// and hand over then stay resident in up to eight arenas. The programs call
// this once at start to share a few arenas among all threads (glibc only).
void LimitAllocatorArenas();

// An analysis frees most of what its workers held (the configuration's text
// above all) in pieces scattered over the allocator's arenas: they are given
// back to the system once the configuration is read (before the names and
// rows are made) and by the programs before a report is made, so that what
// follows comes on top of what is still held rather than of the peak so far
// (glibc only).
void ReturnFreedMemory();
} // namespace morvane
