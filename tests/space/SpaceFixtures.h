#pragma once
// Fixture databases with every kind of free space, opened from memory, and
// the byte patches the damage tests make to them.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "testdb/DbWriter.h"
#include "tests/core/FixtureSupport.h"
#include "analysis/space/SpaceReport.h"

namespace morvane::test {

inline void Put32(fx::Bytes& image, uint64_t at, uint32_t v) {
    ASSERT_LE(at + 4, image.size());
    std::memcpy(&image[at], &v, 4);
}
inline uint32_t Get32(const fx::Bytes& image, uint64_t at) {
    uint32_t v = 0;
    std::memcpy(&v, &image[at], 4);
    return v;
}

// File offset of byte o of an object, through its data pages.
inline uint64_t ObjectOffset(const fx::DbPlacement& where, const fx::ObjectPlacement& object, uint64_t o) {
    const uint32_t P = where.pageSize;
    return uint64_t(object.dataPages.at(o / P)) * P + o % P;
}

// File offset of the page-list entry that names data page k of an object:
// in the allocation table (older layout) or the header page (8.3.8, level 0).
inline uint64_t PageEntryOffset(const fx::DbPlacement& where, const fx::ObjectPlacement& object, std::size_t k) {
    const uint64_t P = where.pageSize;
    if (where.layout == fx::Layout::Older) return object.tablePages.at(k / 1023) * P + 4 + 4 * (k % 1023);
    return object.headerPage * P + 24 + 4 * k;
}

// Offset of F in page 1 and of the first list-page slot.
inline uint64_t FreeCountOffset(const fx::DbPlacement& where) {
    return where.pageSize + (where.layout == fx::Layout::Older ? 8 : 4);
}
inline uint64_t FreeListOffset(const fx::DbPlacement& where) {
    return where.pageSize + (where.layout == fx::Layout::Older ? 24 : 12);
}

// "BLOBS": blobs, deleted records, free chunks and index blocks;
// "PLAIN": records only, two of them deleted.
inline fx::DbLayout RichLayout(fx::Layout layout, fx::ChunkOrder order = fx::ChunkOrder::Sequential) {
    fx::DbLayout db;
    db.layout = layout;
    db.freePages = {5, false, 3};
    if (layout == fx::Layout::Newer) db.freeRootChunks = 2;
    fx::TableLayout t;
    t.name = "BLOBS";
    t.fields = {{"ID", "B", false, 16}, {"DATA", "I", false, 0}};
    t.indexes = {{"BYID", true, {{"ID", 16}}}};
    t.chunkOrder = order;
    t.shuffleSeed = 3;
    t.freeChunks = 4;
    t.freeIndexBlocks = 2;
    for (int k = 1; k <= 6; ++k) {
        fx::RecordSlot r;
        r.deleted = k == 2 || k == 5;
        r.values = {fx::Raw(fx::Bytes(16, uint8_t(k))), fx::Blob(fx::Bytes(100 * k, uint8_t(k)))};
        t.records.push_back(std::move(r));
    }
    db.tables.push_back(std::move(t));
    db.tables.push_back(SimpleTable("PLAIN", 4, {1, 3}));
    return db;
}

struct TSpaceRun {
    std::unique_ptr<TOpenedImage> opened;
    TSpaceReport space;
    const TV8Table& Table(std::size_t i) const { return opened->manager->Tables()[i]; }
};

// Opens an image (patched or not) and analyses its free space.
inline TSpaceRun AnalyseImage(fx::Bytes image, fx::DbPlacement where) {
    TSpaceRun run;
    run.opened = OpenImage(std::move(image), std::move(where));
    EXPECT_TRUE(run.opened->manager->Open());
    run.space = AnalyseSpace(*run.opened->manager);
    return run;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

} // namespace morvane::test
