/*
 * Backs CachedReadAt: one block per thread, and source ids from 1, 0 meaning none.
 */
#include "lowlevel/BlockCache.h"

#include <atomic>

namespace morvane {

TThreadBlock& ThreadBlock() {
    thread_local TThreadBlock block;
    return block;
}

uint64_t NewSourceId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

} // namespace morvane
