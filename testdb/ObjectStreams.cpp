#include "testdb/ObjectStreams.h"

#include "testdb/PageBytes.h"
#include "testdb/RecordEncoder.h"

#include <algorithm>
#include <cstring>

namespace morvane::fixtures::detail {
namespace {

class Whole final : public ObjectStream {
public:
    explicit Whole(Bytes b) : bytes_(std::move(b)) {}
    void Fill(uint64_t index, std::span<uint8_t> page) override {
        const uint64_t from = index * page.size();
        if (from >= bytes_.size()) return;
        std::memcpy(page.data(), bytes_.data() + from, std::min<uint64_t>(page.size(), bytes_.size() - from));
    }

private:
    Bytes bytes_;
};

bool BulkDeleted(const BulkRecords& b, uint64_t slot) { return b.deleteEvery && slot % b.deleteEvery == 0; }

// Free chain of bulk slots: deleteEvery, 2 * deleteEvery, ...
uint32_t BulkNextFree(const BulkRecords& b, uint64_t slot) {
    if (!b.deleteEvery) return 0;
    const uint64_t next = (slot / b.deleteEvery + 1) * b.deleteEvery;
    return next <= b.count ? uint32_t(next) : 0;
}

class BulkData final : public ObjectStream {
public:
    BulkData(const TablePlan& t, uint32_t pageSize)
        : t_(t), bulk_(*t.table->bulk), reclen_(t.recordLength), pageSize_(pageSize),
          length_((bulk_.count + 1) * reclen_), slot_(reclen_) {}

    void Fill(uint64_t index, std::span<uint8_t> page) override {
        const uint64_t begin = index * pageSize_;
        const uint64_t end = std::min(begin + pageSize_, length_);
        uint64_t s = begin / reclen_;
        for (uint64_t off = begin; off < end; ++s) {
            const uint64_t start = s * reclen_;
            const uint64_t from = off - start;
            const uint64_t n = std::min<uint64_t>(reclen_ - from, end - off);
            if (from == 0 && n == reclen_) {
                Encode(s, page.subspan(off - begin, reclen_)); // whole slot in this page
            } else {
                if (s != cached_) {
                    Encode(s, slot_);
                    cached_ = s;
                }
                std::memcpy(page.data() + (off - begin), slot_.data() + from, n);
            }
            off += n;
        }
    }

private:
    void Encode(uint64_t s, std::span<uint8_t> out) {
        if (s == 0) return EncodeFreeSlot(BulkNextFree(bulk_, 0), out);
        if (BulkDeleted(bulk_, s)) return EncodeFreeSlot(BulkNextFree(bulk_, s), out);
        std::memset(out.data(), 0, out.size());
        if (bulk_.generate) {
            bulk_.generate(s, out);
        } else {
            const uint64_t v = s;
            std::memcpy(out.data() + 1, &v, std::min<std::size_t>(8, out.size() - 1));
        }
        if (t_.bulkBlobField) {
            const FieldDef& f = t_.table->fields[*t_.bulkBlobField];
            uint8_t* p = out.data() + t_.places[*t_.bulkBlobField].offset;
            if (f.nullable) *p++ = 1;
            const uint32_t size = bulk_.blobSize(s);
            const uint64_t chunks = ChunksFor(size);
            Put32(p, chunks ? nextChunk_ : 0);
            Put32(p + 4, size);
            nextChunk_ += uint32_t(chunks);
        }
    }

    const TablePlan& t_;
    const BulkRecords& bulk_;
    uint64_t reclen_;
    uint64_t pageSize_;
    uint64_t length_;
    Bytes slot_;
    uint64_t cached_ = ~uint64_t(0);
    uint32_t nextChunk_ = 1;
};

class BulkBlob final : public ObjectStream {
public:
    BulkBlob(const TablePlan& t, const TablePlacement& w, uint32_t pageSize)
        : t_(t), bulk_(*t.table->bulk), pageSize_(pageSize), chunks_(w.blob.length / kChunkSize),
          used_(t.chunkCount - w.freeChunks.size()) {}

    void Fill(uint64_t index, std::span<uint8_t> page) override {
        const uint64_t perPage = pageSize_ / kChunkSize;
        for (uint64_t j = 0; j < perPage; ++j) {
            const uint64_t idx = index * perPage + j;
            if (idx >= chunks_) return;
            uint8_t* c = page.data() + j * kChunkSize;
            if (idx == 0) {
                Put32(c, t_.freeChunkHead);
            } else if (idx <= used_) {
                while (left_ == 0) {
                    ++slot_;
                    if (!BulkDeleted(bulk_, slot_)) left_ = bulk_.blobSize(slot_);
                }
                const uint32_t n = std::min(left_, kChunkData);
                left_ -= n;
                Put32(c, left_ ? uint32_t(idx + 1) : 0);
                Put16(c + 4, uint16_t(n));
                std::memset(c + 6, int(uint8_t(slot_ * 7 + 1)), n);
            } else {
                Put32(c, idx + 1 < chunks_ ? uint32_t(idx + 1) : 0); // free chunk, n = 0
            }
        }
    }

private:
    const TablePlan& t_;
    const BulkRecords& bulk_;
    uint64_t pageSize_;
    uint64_t chunks_;
    uint64_t used_;
    uint64_t slot_ = 0;
    uint32_t left_ = 0;
};

// Block references are byte offsets in the older layout and block numbers in
// the newer one; free-block links are block numbers in both.
class Index final : public ObjectStream {
public:
    Index(const TablePlan& t, const TablePlacement& w, Layout layout)
        : t_(t), unit_(layout == Layout::Older ? t.indexBlockSize : 1),
          blocks_(1 + 2 * t.table->indexes.size() + w.freeIndexBlocks.size()),
          freeHead_(w.freeIndexBlocks.empty() ? 0 : w.freeIndexBlocks.front()) {}

    void Fill(uint64_t b, std::span<uint8_t> page) override {
        const auto& ix = t_.table->indexes;
        uint8_t* p = page.data();
        if (b >= blocks_ || page.size() < t_.indexBlockSize) return;
        if (b == 0) {
            Put32(p, freeHead_);
            for (std::size_t j = 0; j < ix.size() && 8 + 4 * j <= page.size(); ++j)
                Put32(p + 4 + 4 * j, uint32_t((1 + 2 * j) * unit_));
        } else if (b <= 2 * ix.size()) {
            const std::size_t j = (b - 1) / 2;
            if ((b - 1) % 2 == 0) {
                Put32(p, uint32_t((b + 1) * unit_)); // root node
                Put16(p + 4, KeyLength(ix[j]));
                Put16(p + 6, 0x0080);
            } else {
                Put16(p, 3); // root and leaf, no entries
                Put16(p + 2, 0);
                Put32(p + 4, 0xFFFFFFFF);
                Put32(p + 8, 0xFFFFFFFF);
            }
        } else {
            Put32(p, b + 1 < blocks_ ? uint32_t(b + 1) : 0);
        }
    }

private:
    uint16_t KeyLength(const IndexDef& ix) const {
        uint32_t sum = 0;
        for (const auto& f : ix.fields)
            for (std::size_t i = 0; i < t_.table->fields.size(); ++i)
                if (t_.table->fields[i].name == f.field) {
                    sum += t_.places[i].size;
                    break;
                }
        return uint16_t(sum);
    }

    const TablePlan& t_;
    uint64_t unit_;
    uint64_t blocks_;
    uint32_t freeHead_;
};

} // namespace

std::unique_ptr<ObjectStream> BytesStream(Bytes bytes) { return std::make_unique<Whole>(std::move(bytes)); }

std::unique_ptr<ObjectStream> BulkDataStream(const TablePlan& table, uint32_t pageSize) {
    return std::make_unique<BulkData>(table, pageSize);
}

std::unique_ptr<ObjectStream> BulkBlobStream(const TablePlan& table, const TablePlacement& where, uint32_t pageSize) {
    return std::make_unique<BulkBlob>(table, where, pageSize);
}

std::unique_ptr<ObjectStream> IndexStream(const TablePlan& table, const TablePlacement& where, Layout layout) {
    return std::make_unique<Index>(table, where, layout);
}

} // namespace morvane::fixtures::detail
