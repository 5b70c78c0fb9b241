#pragma once
// What each field of a table holds, gathered from the live records while the
// deleted-record scan reads the data pages: bytes in the records, and for
// blob fields the blobs the records point at (first chunk and length as the
// record states them; the blobs themselves are not read).
//
// A blob takes ceil(length / 250) chunks of 256 bytes in the blob object;
// chunk 0 of the object is bookkeeping, so chunks 1 .. Length/256 - 1 hold
// blobs. A reference whose first chunk is 0 or past the object is damaged;
// a length longer than all the object's chunks can hold is capped.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morvane {

class TV8FieldDef;
class TV8FieldDefList;

// Field types whose value in the record is a blob reference.
bool IsBlobField(const TV8FieldDef& field);

// Chunks a blob of this length takes, and the bytes they take on disk.
uint64_t BlobChunks(uint64_t length);
inline uint64_t BlobDiskBytes(uint64_t length) { return BlobChunks(length) * 256; }

struct TBlobFigures {
    uint64_t Blobs = 0;     // non-empty blobs of live records
    uint64_t Bytes = 0;     // their lengths as the records state them (capped)
    uint64_t DiskBytes = 0; // chunks x 256
    uint64_t Nulls = 0;     // NULL references
    uint64_t Damaged = 0;   // first chunk outside the blob object: counted, never bytes
    uint64_t Capped = 0;    // length beyond what the blob object holds
};

struct TTopRecord {
    uint64_t Slot = 0;
    uint64_t BlobBytes = 0;
    std::string Presentation; // from the record's own fields; may be empty
};

struct TFieldFigures {
    uint64_t LiveRecords = 0;
    // Per field of the description, in order, up to its last blob field (none
    // for a table without blob fields); blob figures stay zero for fields that
    // are not blob references, and a field past the end has none.
    std::vector<TBlobFigures> Blob;
    // The records with the largest blob totals, largest first (ties: lower
    // slot first). Only live records with blobs.
    std::vector<TTopRecord> Top;
    uint32_t TopLimit = 0;
    bool Complete = false; // the scan went through every slot
};

// Accumulates the figures of one table record by record. The top records
// are kept in a heap of at most topLimit entries, so memory does not grow
// with the number of records; a record's presentation is decoded only when
// it enters the heap.
class TFieldCollector {
public:
    TFieldCollector(const TV8FieldDefList& fields, uint64_t blobObjectLength, uint32_t topLimit);

    // True when the records' bytes are needed (the table has blob fields);
    // otherwise only the live records are counted.
    bool NeedsRecords() const { return !blobFields_.empty(); }
    void Live(uint64_t slot, std::span<const uint8_t> record);
    void CountLive() { ++out_.LiveRecords; }
    // Sorts the top records and hands the figures over.
    TFieldFigures Finish(bool complete);

private:
    const TV8FieldDefList& fields_;
    std::vector<std::size_t> blobFields_;
    uint64_t chunks_ = 0; // chunks of the blob object
    TFieldFigures out_;
};

} // namespace morvane
