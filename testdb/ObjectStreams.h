#pragma once
// Producers of an object's bytes, one page at a time, in object order
// (internal to the writer). Big objects are generated on the fly, so a
// multi-gigabyte table never exists in memory.
#include "testdb/Planner.h"

#include <memory>
#include <span>

namespace morvane::fixtures::detail {

class ObjectStream {
public:
    virtual ~ObjectStream() = default;
    // Fills data page `index` of the object; `page` arrives zeroed. Called
    // for index 0, 1, 2, ... in turn.
    virtual void Fill(uint64_t index, std::span<uint8_t> page) = 0;
};

std::unique_ptr<ObjectStream> BytesStream(Bytes bytes);
// Slot 0, then generated records (every deleteEvery-th deleted).
std::unique_ptr<ObjectStream> BulkDataStream(const TablePlan& table, uint32_t pageSize);
// Chunk 0, the blob of each live bulk record in turn, then the free chunks.
std::unique_ptr<ObjectStream> BulkBlobStream(const TablePlan& table, const TablePlacement& where, uint32_t pageSize);
// Block 0, a header block and an empty root leaf per index, free blocks.
std::unique_ptr<ObjectStream> IndexStream(const TablePlan& table, const TablePlacement& where, Layout layout);

} // namespace morvane::fixtures::detail
