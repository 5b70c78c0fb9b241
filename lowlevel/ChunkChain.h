#pragma once
// Chains of 256-byte chunks: blobs of a table's blob object, and in the 8.3.8
// layout the table descriptions inside the root object.
//
// Chunk i at object offset i * 256:
//   0  4  next chunk of the chain, 0 for the last
//   4  2  n, data bytes in this chunk (at most 250)
//   6  n  data
// Chunk 0 of a blob object is bookkeeping: the head of the free-chunk chain.
#include <cstdint>
#include <optional>
#include <vector>

#include "lowlevel/ObjectStream.h"

namespace morvane {

inline constexpr uint32_t kChunkSize = 256;
inline constexpr uint32_t kChunkData = 250;

// Reads the chain from chunk first, collecting at most limit bytes; stops at
// next = 0. A chain that comes back to a chunk it passed (found in constant
// memory within twice the chain's length), a chunk that
// claims more than 250 data bytes, or an index outside the object fail with
// EDB8Exception.
std::vector<uint8_t> ReadChunkChain(const TObjectStream& object, uint32_t first, uint64_t limit);

// Reads a blob of a table: first chunk, length from the record's reference,
// and the header page of the table's blob object. None when the blob object
// has no pages. The result holds fewer than length bytes when the chain ends
// early.
std::optional<std::vector<uint8_t>> ReadBlob(const TDBFile& file, uint32_t first, uint32_t length, uint32_t blobPage);
// The same on a blob object already open (a reader of many blobs opens it once).
std::optional<std::vector<uint8_t>> ReadBlob(const TObjectStream& blob, uint32_t first, uint32_t length);

} // namespace morvane
