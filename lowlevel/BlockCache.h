#pragma once
// One page-sized block per thread for the file sources of every system: the
// small reads of a reader that walks records or chains hit it, while the
// scattered header reads of thousands of objects cost one small read each,
// not a large one.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace morvane {

inline constexpr std::size_t kReadBlock = 4096;

struct TThreadBlock {
    uint64_t source = 0; // the source whose bytes the block holds; 0 for none
    uint64_t start = 0;
    std::size_t len = 0;
    uint8_t data[kReadBlock];
};

// The calling thread's block.
TThreadBlock& ThreadBlock();
// A number no other source has: tells its cached blocks from another's.
uint64_t NewSourceId();

// Reads out.size() bytes at offset of a source of size bytes (fewer at its
// end or on a short read) through the thread's block; a read of a block or
// more goes straight to raw(offset, destination, count).
template <class TRaw>
std::size_t CachedReadAt(uint64_t sourceId, uint64_t size, uint64_t offset, std::span<uint8_t> out, TRaw&& raw) {
    if (offset >= size || out.empty()) return 0;
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(out.size(), size - offset));
    if (want >= kReadBlock) return raw(offset, out.data(), want);
    TThreadBlock& block = ThreadBlock();
    std::size_t done = 0;
    while (done < want) {
        const uint64_t pos = offset + done;
        if (block.source != sourceId || pos < block.start || pos >= block.start + block.len) {
            block.source = sourceId;
            block.start = pos - pos % kReadBlock;
            block.len = raw(block.start, block.data, kReadBlock);
            if (pos >= block.start + block.len) break;
        }
        const std::size_t in = static_cast<std::size_t>(pos - block.start);
        const std::size_t n = std::min(want - done, block.len - in);
        std::memcpy(out.data() + done, block.data + in, n);
        done += n;
    }
    return done;
}

} // namespace morvane
