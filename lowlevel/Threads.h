#pragma once
namespace morvane {
// Threads the analysis may use at once: the machine's cores, at most 8, or
// the number in the environment variable MORVANE_THREADS (1 keeps all work
// on the calling thread).
unsigned WorkerThreads();
} // namespace morvane
