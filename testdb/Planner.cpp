// Page and chunk allocation. Objects take consecutive runs of pages: header
// page, allocation-table pages (older) or map pages (newer, level 1), then
// the data pages.
#include "testdb/Planner.h"

#include "testdb/RecordEncoder.h"
#include "testdb/WriterUtf16.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

namespace morvane::fixtures::detail {
namespace {

class PageAllocator {
public:
    PageAllocator(const DbLayout& db, uint32_t pageSize) : db_(db), pageSize_(pageSize) {}

    uint32_t Take(uint64_t count = 1) {
        if (next_ + count > 0xFFFFFFFFull) throw std::length_error("database needs more than 2^32 pages");
        const auto first = uint32_t(next_);
        next_ += count;
        return first;
    }
    uint32_t Next() const { return uint32_t(next_); }

    // Pages for an object whose header page is `header` (taken here when 0).
    ObjectPlacement Object(uint64_t length, uint32_t header = 0) {
        ObjectPlacement o;
        o.length = length;
        o.headerPage = header ? header : Take();
        const uint64_t n = (length + pageSize_ - 1) / pageSize_;
        uint64_t tables = 0;
        if (db_.layout == Layout::Older) {
            if (length > 0xFFFFFFFFull) throw std::length_error("older-layout objects are under 4 GiB");
            tables = (n + kOlderAllocEntries - 1) / kOlderAllocEntries;
            if (tables > kOlderHeaderEntries) throw std::length_error("object needs more than 1018 allocation pages");
        } else if (n > NewerHeaderEntries(pageSize_)) {
            tables = (n + NewerMapEntries(pageSize_) - 1) / NewerMapEntries(pageSize_);
            if (tables > NewerHeaderEntries(pageSize_))
                throw std::length_error("object too large for a two-level list");
        }
        const uint32_t firstTable = Take(tables);
        for (uint64_t i = 0; i < tables; ++i) o.tablePages.push_back(uint32_t(firstTable + i));
        const uint32_t firstData = Take(n);
        o.dataPages.resize(n);
        for (uint64_t i = 0; i < n; ++i)
            o.dataPages[i] = uint32_t(db_.scatterPages ? firstData + (n - 1 - i) : firstData + i);
        return o;
    }

private:
    const DbLayout& db_;
    uint32_t pageSize_;
    uint64_t next_ = 0;
};

bool HasBlobField(const TableLayout& t) {
    return std::any_of(t.fields.begin(), t.fields.end(), [](const FieldDef& f) { return IsBlobType(f.type); });
}

bool Wanted(Presence p, bool automatic) { return p == Presence::Present || (p == Presence::Auto && automatic); }

// Chunk index of each hand-out position 0..n-1.
std::vector<uint32_t> ChunkOrderFor(const TableLayout& t, uint64_t n) {
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 1u);
    if (t.chunkOrder == ChunkOrder::Reversed)
        std::reverse(order.begin(), order.end());
    else if (t.chunkOrder == ChunkOrder::Shuffled)
        std::shuffle(order.begin(), order.end(), std::mt19937(t.shuffleSeed));
    return order;
}

void PlanRecords(const TableLayout& t, TablePlan& p, TablePlacement& out) {
    p.dataKind = DataKind::Records;
    out.slotCount = t.records.size() + 1;
    p.nextFree.assign(t.records.size(), 0);
    uint32_t* link = &p.firstFree;
    for (std::size_t i = 0; i < t.records.size(); ++i) {
        if (!t.records[i].deleted) continue;
        const auto slot = uint32_t(i + 1);
        *link = slot;
        link = &p.nextFree[i];
        out.deletedSlots.push_back(slot);
    }
}

// Blob chains of the live explicit records, then the free chunks.
void PlanExplicitBlobs(const TableLayout& t, TablePlan& p, TablePlacement& out) {
    p.refs.assign(t.records.size(), {});
    uint64_t used = 0;
    for (std::size_t r = 0; r < t.records.size(); ++r) {
        const auto& rec = t.records[r];
        if (rec.deleted || rec.raw) continue;
        for (std::size_t f = 0; f < rec.values.size() && f < t.fields.size(); ++f)
            if (const auto* b = std::get_if<BlobValue>(&rec.values[f])) used += ChunksFor(b->bytes.size());
    }
    const uint64_t total = used + t.freeChunks;
    if (total >= 0xFFFFFFFFull) throw std::length_error("too many blob chunks");
    const auto order = ChunkOrderFor(t, total);
    std::size_t pos = 0;
    for (std::size_t r = 0; r < t.records.size(); ++r) {
        const auto& rec = t.records[r];
        p.refs[r].resize(t.fields.size());
        if (rec.deleted || rec.raw) continue;
        for (std::size_t f = 0; f < rec.values.size() && f < t.fields.size(); ++f) {
            const auto* b = std::get_if<BlobValue>(&rec.values[f]);
            if (!b) continue;
            if (!p.hasBlob) throw std::invalid_argument("table " + t.name + " stores a blob but has no blob object");
            BlobPlacement bp;
            bp.record = r + 1;
            bp.field = f;
            bp.length = uint32_t(b->bytes.size());
            for (uint64_t c = ChunksFor(b->bytes.size()); c > 0; --c) bp.chunks.push_back(order[pos++]);
            bp.firstChunk = bp.chunks.empty() ? 0 : bp.chunks.front();
            p.refs[r][f] = {bp.firstChunk, bp.length};
            out.blobs.push_back(std::move(bp));
        }
    }
    for (; pos < total; ++pos) out.freeChunks.push_back(order[pos]);
    p.chunkCount = total;
}

void PlanBulkBlobs(const TableLayout& t, TablePlan& p, TablePlacement& out) {
    const BulkRecords& b = *t.bulk;
    if (t.chunkOrder != ChunkOrder::Sequential)
        throw std::invalid_argument("bulk blobs of table " + t.name + " are laid out in sequential order only");
    for (std::size_t f = 0; f < t.fields.size(); ++f)
        if (IsBlobType(t.fields[f].type) && p.places[f].offset) {
            p.bulkBlobField = f;
            break;
        }
    if (!p.bulkBlobField) throw std::invalid_argument("bulk blobs of table " + t.name + " need an I, NT or T field");
    uint64_t used = 0;
    for (uint64_t k = 1; k <= b.count; ++k)
        if (!(b.deleteEvery && k % b.deleteEvery == 0)) used += ChunksFor(b.blobSize(k));
    p.chunkCount = used + t.freeChunks;
    if (p.chunkCount >= 0xFFFFFFFFull) throw std::length_error("too many blob chunks");
    for (uint64_t i = used; i < p.chunkCount; ++i) out.freeChunks.push_back(uint32_t(i + 1));
}

uint64_t DataLength(const TableLayout& t, TablePlan& p, TablePlacement& out) {
    if (!Wanted(t.data, true)) {
        if (!t.records.empty() || t.bulk || t.rawData)
            throw std::invalid_argument("table " + t.name + " has records but no data object");
        p.dataKind = DataKind::Absent;
        return 0;
    }
    if (t.rawData) {
        p.dataKind = DataKind::Raw;
        out.slotCount = (t.rawData->size() + p.recordLength - 1) / p.recordLength;
        return t.rawData->size();
    }
    if (t.bulk) {
        p.dataKind = DataKind::Bulk;
        out.slotCount = t.bulk->count + 1;
        return out.slotCount * p.recordLength;
    }
    if (t.records.empty()) {
        p.dataKind = DataKind::Empty;
        return 0;
    }
    PlanRecords(t, p, out);
    return out.slotCount * p.recordLength;
}

uint64_t IndexLength(const TableLayout& t, TablePlan& p, TablePlacement& out) {
    const uint64_t content = 1 + 2 * uint64_t(t.indexes.size()) + t.freeIndexBlocks;
    const uint64_t first = 1 + 2 * uint64_t(t.indexes.size());
    for (uint64_t b = first; b < content; ++b) out.freeIndexBlocks.push_back(uint32_t(b));
    return t.indexLength ? *t.indexLength : content * p.indexBlockSize;
}

Bytes OlderRoot(const DbPlan& plan) {
    const DbLayout& db = *plan.db;
    // 8.0.5.0 keeps an 8-byte language field; every other version 32 bytes.
    const std::size_t lang = plan.version == std::array<uint8_t, 4>{8, 0, 5, 0} ? 8 : 32;
    Bytes root(lang + 4 + 4 * db.tables.size(), 0);
    std::copy_n(db.language.begin(), std::min(db.language.size(), lang), root.begin());
    Put32(root.data() + lang, uint32_t(db.tables.size()));
    for (std::size_t i = 0; i < db.tables.size(); ++i)
        Put32(root.data() + lang + 4 + 4 * i, plan.layout.tables[i].description.headerPage);
    return root;
}

// Newer root: chunk 0 (free head), the root list chain from chunk 1, one
// chain per description, then the free chunks.
Bytes NewerRoot(DbPlan& plan) {
    const DbLayout& db = *plan.db;
    DbPlacement& L = plan.layout;
    const uint64_t listBytes = 36 + 4 * uint64_t(db.tables.size());
    uint64_t next = 1;
    auto chain = [&](uint64_t bytes) {
        std::vector<uint32_t> c;
        for (uint64_t n = std::max<uint64_t>(1, ChunksFor(bytes)); n > 0; --n) c.push_back(uint32_t(next++));
        return c;
    };
    L.rootListChunks = chain(listBytes);
    for (auto& t : L.tables) {
        t.descriptionChunks = chain(t.descriptionText.size());
        t.descriptionChunk = t.descriptionChunks.front();
    }
    for (uint32_t i = 0; i < db.freeRootChunks; ++i) L.freeRootChunks.push_back(uint32_t(next++));
    if (next > 0xFFFFFFFFull) throw std::length_error("root object too large");

    Bytes root(next * kChunkSize, 0);
    auto writeChain = [&](const std::vector<uint32_t>& chunks, std::span<const uint8_t> data) {
        std::size_t at = 0;
        for (std::size_t j = 0; j < chunks.size(); ++j) {
            uint8_t* c = root.data() + uint64_t(chunks[j]) * kChunkSize;
            const std::size_t n = std::min<std::size_t>(kChunkData, data.size() - at);
            Put32(c, j + 1 < chunks.size() ? chunks[j + 1] : 0);
            Put16(c + 4, uint16_t(n));
            std::copy_n(data.begin() + at, n, c + 6);
            at += n;
        }
    };
    Bytes list(listBytes, 0);
    std::copy_n(db.language.begin(), std::min<std::size_t>(db.language.size(), 32), list.begin());
    Put32(list.data() + 32, uint32_t(db.tables.size()));
    for (std::size_t i = 0; i < L.tables.size(); ++i) Put32(list.data() + 36 + 4 * i, L.tables[i].descriptionChunk);
    writeChain(L.rootListChunks, list);
    for (const auto& t : L.tables)
        writeChain(t.descriptionChunks,
                   std::span(reinterpret_cast<const uint8_t*>(t.descriptionText.data()), t.descriptionText.size()));
    for (std::size_t j = 0; j < L.freeRootChunks.size(); ++j)
        Put32(root.data() + uint64_t(L.freeRootChunks[j]) * kChunkSize,
              j + 1 < L.freeRootChunks.size() ? L.freeRootChunks[j + 1] : 0);
    Put32(root.data(), L.freeRootChunks.empty() ? 0 : L.freeRootChunks.front());
    return root;
}

void PlanFreePages(const DbLayout& db, PageAllocator& pages, DbPlacement& L) {
    const FreePagesLayout& fp = db.freePages;
    const uint32_t perList = L.pageSize / 4;
    uint64_t lists = (uint64_t(fp.count) + perList - 1) / perList;
    if (lists == 0 && fp.listPage) lists = 1;
    const uint64_t slots = db.layout == Layout::Older ? kOlderHeaderEntries : (L.pageSize - 12) / 4;
    if (lists > slots) throw std::length_error("too many free-list pages for page 1");
    uint32_t left = fp.count;
    for (uint64_t i = 0; i < lists; ++i) {
        L.freeListPages.push_back(pages.Take());
        const uint32_t take = std::min(left, perList);
        const uint32_t first = pages.Take(take);
        for (uint32_t k = 0; k < take; ++k) L.freePages.push_back(first + k);
        left -= take;
    }
}

} // namespace

DbPlan MakePlan(const DbLayout& db) {
    DbPlan plan;
    plan.db = &db;
    DbPlacement& L = plan.layout;
    L.layout = db.layout;
    if (db.layout == Layout::Older) {
        L.pageSize = kOlderPageSize;
        plan.version = db.version.value_or(std::array<uint8_t, 4>{8, 2, 14, 0});
    } else {
        const uint32_t P = db.pageSize;
        if (P < 4096 || P > 65536 || (P & (P - 1)))
            throw std::invalid_argument("page size must be a power of two from 4096 to 65536");
        L.pageSize = P;
        plan.version = db.version.value_or(std::array<uint8_t, 4>{8, 3, 8, 0});
    }
    PageAllocator pages(db, L.pageSize);
    pages.Take(3); // header page, free-page object, root header

    L.tables.resize(db.tables.size());
    if (db.layout == Layout::Older) {
        const uint64_t lang = plan.version == std::array<uint8_t, 4>{8, 0, 5, 0} ? 8 : 32;
        L.root = pages.Object(lang + 4 + 4 * uint64_t(db.tables.size()), 2);
    }
    PlanFreePages(db, pages, L);

    plan.tables.resize(db.tables.size());
    for (std::size_t i = 0; i < db.tables.size(); ++i) {
        const TableLayout& t = db.tables[i];
        TablePlan& p = plan.tables[i];
        TablePlacement& out = L.tables[i];
        p.table = &t;
        p.places = PlaceFields(t);
        p.recordLength = RecordLength(t);
        p.indexBlockSize = L.pageSize;
        out.name = t.name;
        out.recordLength = p.recordLength;
        out.fields = p.places;

        const uint64_t dataLen = DataLength(t, p, out);
        if (p.dataKind != DataKind::Absent) out.data = pages.Object(dataLen);

        p.hasBlob = Wanted(t.blob, HasBlobField(t));
        if (p.dataKind == DataKind::Bulk && t.bulk->blobSize) {
            if (!p.hasBlob) throw std::invalid_argument("table " + t.name + " has bulk blobs but no blob object");
            PlanBulkBlobs(t, p, out);
        } else if (p.dataKind == DataKind::Records) {
            PlanExplicitBlobs(t, p, out);
        } else {
            p.chunkCount = t.freeChunks;
            for (uint32_t c = 1; c <= t.freeChunks; ++c) out.freeChunks.push_back(c);
        }
        if (p.hasBlob) {
            p.freeChunkHead = out.freeChunks.empty() ? 0 : out.freeChunks.front();
            out.blob = pages.Object(p.chunkCount ? (p.chunkCount + 1) * kChunkSize : 0);
        } else if (p.chunkCount) {
            throw std::invalid_argument("table " + t.name + " has blob chunks but no blob object");
        }

        p.hasIndex = Wanted(t.index, !t.indexes.empty() || t.freeIndexBlocks || t.indexLength);
        if (p.hasIndex) out.index = pages.Object(IndexLength(t, p, out));

        if (t.descriptionOverride)
            out.descriptionText = *t.descriptionOverride;
        else
            out.descriptionText = DescriptionText(t, out.data.headerPage, out.blob.headerPage, out.index.headerPage);
        if (db.layout == Layout::Older) out.description = pages.Object(2 * Utf8ToUtf16(out.descriptionText).size());
    }

    if (db.layout == Layout::Older) {
        plan.rootContent = OlderRoot(plan);
    } else {
        plan.rootContent = NewerRoot(plan);
        L.root = pages.Object(plan.rootContent.size(), 2);
    }
    L.pageCount = pages.Next();
    return plan;
}

Bytes ExplicitData(const TablePlan& p, const TablePlacement& where) {
    const TableLayout& t = *p.table;
    Bytes data(where.data.length, 0);
    if (p.dataKind == DataKind::Raw) return *t.rawData;
    if (p.dataKind != DataKind::Records) return data;
    EncodeFreeSlot(p.firstFree, std::span(data).first(p.recordLength));
    for (std::size_t i = 0; i < t.records.size(); ++i) {
        auto slot = std::span(data).subspan((i + 1) * p.recordLength, p.recordLength);
        EncodeSlot(t, p.places, t.records[i], p.nextFree[i],
                   p.refs.empty() ? std::span<const BlobRefValue>{} : p.refs[i], slot);
    }
    return data;
}

Bytes ExplicitBlob(const TablePlan& p, const TablePlacement& where) {
    const TableLayout& t = *p.table;
    Bytes blob(where.blob.length, 0);
    if (blob.empty()) return blob;
    Put32(blob.data(), p.freeChunkHead);
    for (const BlobPlacement& b : where.blobs) {
        const Bytes& bytes = std::get<BlobValue>(t.records[b.record - 1].values[b.field]).bytes;
        std::size_t at = 0;
        for (std::size_t j = 0; j < b.chunks.size(); ++j) {
            uint8_t* c = blob.data() + uint64_t(b.chunks[j]) * kChunkSize;
            const std::size_t n = std::min<std::size_t>(kChunkData, bytes.size() - at);
            Put32(c, j + 1 < b.chunks.size() ? b.chunks[j + 1] : 0);
            Put16(c + 4, uint16_t(n));
            std::copy_n(bytes.begin() + at, n, c + 6);
            at += n;
        }
    }
    for (std::size_t j = 0; j < where.freeChunks.size(); ++j)
        Put32(blob.data() + uint64_t(where.freeChunks[j]) * kChunkSize,
              j + 1 < where.freeChunks.size() ? where.freeChunks[j + 1] : 0);
    return blob;
}

} // namespace morvane::fixtures::detail
