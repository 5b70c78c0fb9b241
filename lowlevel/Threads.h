#pragma once
namespace morvane {
// Threads the analysis may use at once: the count the setting asks for
// (decimal, from 1; above 64 taken as 64; 1 keeps all work on the calling
// thread), or, without a setting or with one that is not such a count, the
// machine's cores, at most 8. The core never looks at the environment: the
// programs pass the text of MORVANE_THREADS here, once, at their start, and
// hand the count on.
unsigned WorkerThreads(const char* setting);

// The C library's arenas: one per worker thread, up to eight, each giving
// back what is freed at its top above a few megabytes, and large blocks
// mapped on their own, so that memory held stays near what is in use while
// the workers never wait for one another's arena. The programs call this
// once at start (glibc only).
void TuneAllocator();

// An analysis frees most of what its workers held (the configuration's text
// above all) in pieces scattered over the allocator's arenas: they are given
// back to the system once the configuration is read (before the names and
// rows are made) and by the programs before a report is made, so that what
// follows comes on top of what is still held rather than of the peak so far
// (glibc only).
void ReturnFreedMemory();
} // namespace morvane
