#include "lowlevel/WatchedSource.h"

#include "lowlevel/Cancel.h"

namespace morvane {

std::size_t TWatchedSource::ReadAt(uint64_t offset, std::span<uint8_t> out) {
    ThrowIfCancelled(stop_);
    const std::size_t n = inner_->ReadAt(offset, out);
    bytes_.fetch_add(n, std::memory_order_relaxed);
    return n;
}

} // namespace morvane
