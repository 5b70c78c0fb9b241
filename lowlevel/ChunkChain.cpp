#include "lowlevel/ChunkChain.h"

#include <algorithm>

#include "lowlevel/Bytes.h"
#include "lowlevel/DBException.h"

namespace morvane {

std::vector<uint8_t> ReadChunkChain(const TObjectStream& object, uint32_t first, uint64_t limit) {
    std::vector<uint8_t> out;
    // The next chunk depends only on the chunk's number, so a damaged chain
    // either ends or runs into a loop; Brent's cycle finding sees the loop
    // within twice the chain's distinct chunks, in constant memory, however
    // long the object claims to be: a marker chunk is compared with each
    // next one and moved there at every power of two steps.
    uint32_t marker = first;
    uint64_t power = 1, steps = 0;
    uint32_t i = first;
    uint8_t chunk[kChunkSize];
    // With the length known (a blob's), room for the whole chain at once:
    // each chunk carries at most kChunkData bytes of the object's
    // kChunkSize, so a chain never holds more than that share of the object,
    // whatever length it claims. A chain read to its end grows as it goes.
    if (limit != UINT64_MAX)
        out.reserve(static_cast<std::size_t>(
            std::min<uint64_t>(limit, object.Length() / kChunkSize * kChunkData + kChunkData)));
    while (out.size() < limit) {
        if (uint64_t(i) * kChunkSize + 6 > object.Length()) throw EDB8Exception(kMsgBadOffset);
        const uint64_t at = uint64_t(i) * kChunkSize;
        const std::size_t avail = static_cast<std::size_t>(std::min<uint64_t>(kChunkSize, object.Length() - at));
        object.ReadAt(at, std::span<uint8_t>(chunk, avail));
        const uint32_t next = Le32(chunk);
        const uint16_t n = Le16(chunk + 4);
        if (n > kChunkData) throw EDB8Exception("Неверная длина данных в блоке блоба [" + std::to_string(i) + "]");
        if (6u + n > avail) throw EDB8Exception(kMsgBadOffset);
        const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(n, limit - out.size()));
        out.insert(out.end(), chunk + 6, chunk + 6 + take);
        if (next == 0) break;
        if (next == marker) throw EDB8Exception("Цепочка блоков блоба зациклена [" + std::to_string(first) + "]");
        if (++steps == power) {
            marker = next;
            power *= 2;
            steps = 0;
        }
        i = next;
    }
    return out;
}

std::optional<std::vector<uint8_t>> ReadBlob(const TDBFile& file, uint32_t first, uint32_t length, uint32_t blobPage) {
    return ReadBlob(TObjectStream(file, blobPage), first, length);
}

std::optional<std::vector<uint8_t>> ReadBlob(const TObjectStream& blob, uint32_t first, uint32_t length) {
    if (blob.Pages().empty()) return std::nullopt;
    if (length == 0) return std::vector<uint8_t>{};
    return ReadChunkChain(blob, first, length);
}

} // namespace morvane
