#pragma once
// The plan of a database file: every object's pages and length, computed
// from the description before any page is written (internal to the writer).
#include "testdb/DbWriter.h"
#include "testdb/PageBytes.h"

namespace morvane::fixtures::detail {

enum class DataKind { Absent, Empty, Raw, Records, Bulk };

struct TablePlan {
    const TableLayout* table = nullptr;
    std::vector<FieldPlacement> places;
    uint32_t recordLength = 0;
    DataKind dataKind = DataKind::Absent;
    // Explicit records: the next-free link of each record slot (slot i + 1),
    // and the blob reference written for each field of it.
    std::vector<uint32_t> nextFree;
    uint32_t firstFree = 0;
    std::vector<std::vector<BlobRefValue>> refs;
    // Blob object: chunks 1..chunkCount used or free; chunk 0 is bookkeeping.
    bool hasBlob = false;
    uint64_t chunkCount = 0;
    uint32_t freeChunkHead = 0;
    std::optional<std::size_t> bulkBlobField; // bulk records: field given the blob
    // Index object.
    bool hasIndex = false;
    uint32_t indexBlockSize = 0;
};

struct DbPlan {
    const DbLayout* db = nullptr;
    DbPlacement layout;
    std::array<uint8_t, 4> version{};
    Bytes rootContent; // the whole root object
    std::vector<TablePlan> tables;
};

DbPlan MakePlan(const DbLayout& db);

// Bytes of the explicit-record data object and of the explicit blob object.
Bytes ExplicitData(const TablePlan& t, const TablePlacement& where);
Bytes ExplicitBlob(const TablePlan& t, const TablePlacement& where);

// Number of chunks a blob of `length` bytes takes.
inline uint64_t ChunksFor(uint64_t length) { return (length + kChunkData - 1) / kChunkData; }

} // namespace morvane::fixtures::detail
