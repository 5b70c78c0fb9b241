#include "tables/FieldFigures.h"

#include <algorithm>

#include "tables/FieldDef.h"
#include "tables/RecordPresentation.h"
#include "tables/Records.h"

namespace morvane {

namespace {
constexpr uint64_t kChunkBytes = 256;
constexpr uint64_t kChunkPayload = 250;

// Heap order: the smallest blob total on top; of equal totals the later slot
// goes first, so the earlier slots stay.
bool HeapLess(const TTopRecord& a, const TTopRecord& b) {
    if (a.BlobBytes != b.BlobBytes) return a.BlobBytes > b.BlobBytes;
    return a.Slot < b.Slot;
}
} // namespace

bool IsBlobField(const TV8FieldDef& f) { return f.FieldType == TV8FieldType::I || f.FieldType == TV8FieldType::NT; }

uint64_t BlobChunks(uint64_t length) { return (length + kChunkPayload - 1) / kChunkPayload; }

TFieldCollector::TFieldCollector(const TV8FieldDefList& fields, uint64_t blobObjectLength, uint32_t topLimit)
    : fields_(fields), chunks_(blobObjectLength / kChunkBytes) {
    out_.TopLimit = topLimit;
    for (std::size_t i = 0; i < fields.Count(); ++i)
        if (IsBlobField(fields.Items[i])) blobFields_.push_back(i);
    // Figures up to the last blob field: the fields after it (and every field
    // of a table without blobs) have none, which costs nothing per table.
    if (!blobFields_.empty()) out_.Blob.resize(blobFields_.back() + 1);
}

void TFieldCollector::Live(uint64_t slot, std::span<const uint8_t> record) {
    ++out_.LiveRecords;
    uint64_t total = 0;
    for (std::size_t i : blobFields_) {
        const TV8FieldDef& f = fields_.Items[i];
        TBlobFigures& b = out_.Blob[i];
        const std::size_t p = static_cast<std::size_t>(std::max(f.Offset, 0));
        if (f.Nullable && p < record.size() && record[p] == 0) {
            ++b.Nulls;
            continue;
        }
        const TBlobRef ref = DecodeBlobRef(f, record);
        if (ref.Length == 0) continue;
        if (ref.Index == 0 || ref.Index >= chunks_) {
            ++b.Damaged;
            continue;
        }
        uint64_t length = ref.Length;
        const uint64_t room = (chunks_ - 1) * kChunkPayload;
        if (length > room) {
            length = room;
            ++b.Capped;
        }
        ++b.Blobs;
        b.Bytes += length;
        b.DiskBytes += BlobDiskBytes(length);
        total += length;
    }
    if (total == 0 || out_.TopLimit == 0) return;
    auto& top = out_.Top;
    if (top.size() == out_.TopLimit) {
        // Entering only when strictly larger than the smallest kept: equal
        // totals keep the earlier slot.
        if (total <= top.front().BlobBytes) return;
        std::pop_heap(top.begin(), top.end(), HeapLess);
        top.pop_back();
    }
    top.push_back({slot, total, RecordPresentation(fields_, record)});
    std::push_heap(top.begin(), top.end(), HeapLess);
}

TFieldFigures TFieldCollector::Finish(bool complete) {
    std::sort(out_.Top.begin(), out_.Top.end(), HeapLess);
    out_.Complete = complete;
    return std::move(out_);
}

} // namespace morvane
