// Record slots, the free-slot chain, field encodings, blob chunk chains and
// index objects.
#include "testdb/DbWriter.h"
#include "tests/testdb/MiniReader.h"
#include "tests/testdb/TestUtil.h"

#include <gtest/gtest.h>

#include <set>

namespace morvane::fixtures {
namespace {

using test::MiniReader;
using test::U16;
using test::U32;

struct Built {
    Bytes image;
    DbPlacement where;
    Bytes data, blob, index;
};

Built Build(const TableLayout& t, Layout layout = Layout::Older) {
    DbLayout db;
    db.layout = layout;
    db.tables = {t};
    Built b;
    b.image = BuildImage(db, &b.where);
    MiniReader r(b.image);
    const auto& tp = b.where.tables[0];
    if (tp.data.headerPage) b.data = r.ObjectBytes(tp.data.headerPage);
    if (tp.blob.headerPage) b.blob = r.ObjectBytes(tp.blob.headerPage);
    if (tp.index.headerPage) b.index = r.ObjectBytes(tp.index.headerPage);
    return b;
}

std::u16string Units(const Bytes& d, std::size_t at, std::size_t n) {
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) s += char16_t(U16(&d[at + 2 * i]));
    return s;
}

TEST(Records, SlotZeroAndTheFreeChain) {
    TableLayout t;
    t.name = "T";
    t.fields = {{"V", "N", false, 10, 0, true}}; // 6 bytes: record length 7
    for (bool deleted : {false, true, false, true, true, false}) t.records.push_back({deleted, {Num(123)}, {}});
    for (Layout layout : {Layout::Older, Layout::Newer}) {
        const Built b = Build(t, layout);
        const uint32_t len = b.where.tables[0].recordLength;
        ASSERT_EQ(len, 7u);
        ASSERT_EQ(b.data.size(), 7u * len);
        EXPECT_EQ(b.where.tables[0].slotCount, 7u);
        EXPECT_EQ(b.where.tables[0].deletedSlots, (std::vector<uint64_t>{2, 4, 5}));
        // Slot 0: state 1, link to the first free slot; the chain 2 -> 4 -> 5 -> 0.
        EXPECT_EQ(b.data[0], 1);
        EXPECT_EQ(U32(&b.data[1]), 2u);
        EXPECT_EQ(U32(&b.data[2 * len + 1]), 4u);
        EXPECT_EQ(U32(&b.data[4 * len + 1]), 5u);
        EXPECT_EQ(U32(&b.data[5 * len + 1]), 0u);
        const uint8_t states[] = {1, 0, 1, 0, 1, 1, 0};
        for (int k = 0; k < 7; ++k) EXPECT_EQ(b.data[k * len], states[k]) << "slot " << k;
        // A live slot: sign nibble, 10 digits of 123, a spare nibble (as the
        // real IBVERSION table stores 4 as 10 00 00 00 00 40).
        EXPECT_EQ(test::Hex({&b.data[len + 1], 6}), "100000001230");
        // A deleted slot keeps stale bytes after its link.
        EXPECT_EQ(b.data[2 * len + 5], 0x12);
        EXPECT_EQ(b.data[2 * len + 6], 0x30);
    }
}

TEST(Records, NoDeletedSlots) {
    TableLayout t;
    t.name = "T";
    t.fields = {{"L", "L", false, 0, 0, true}};
    t.records = {{false, {Num(1)}, {}}, {false, {Num(0)}, {}}};
    const Built b = Build(t);
    EXPECT_EQ(test::Hex(b.data), "0100000000"
                                 "0001000000"
                                 "0000000000");
}

TEST(Records, FieldEncodings) {
    TableLayout t;
    t.name = "T";
    t.recordLock = true;
    t.fields = {
        {"S", "NVC", true, 8, 0, false}, // 9 + 8*2 ... 1 + 2 + 16 = 19
        {"F", "NC", false, 3, 0, true},  // 6
        {"D", "DT", false, 0, 0, true},  // 7
        {"B", "B", false, 4, 0, true},   // 4
        {"N", "N", true, 5, 0, true},    // 1 + 3
        {"L", "L", false, 0, 0, true},   // 1
        {"R", "B", false, 3, 0, true},   // 3
        {"X", "NVC", true, 2, 0, true},  // 1 + 6
    };
    t.records.push_back({false,
                         {Text("Ёж😀"), Text("ab"), DateTimeValue{2024, 12, 31, 23, 59, 7}, Num(0x01020304), Num(-42),
                          Num(1), Raw({9, 8, 7, 6}), Null()},
                         {}});
    const Built b = Build(t);
    const auto& f = b.where.tables[0].fields;
    const uint32_t len = b.where.tables[0].recordLength;
    ASSERT_EQ(len, 1u + 8 + 19 + 6 + 7 + 4 + 4 + 1 + 3 + 7);
    const Bytes rec(b.data.begin() + len, b.data.begin() + 2 * len);
    EXPECT_EQ(rec[0], 0);
    EXPECT_EQ(test::Hex({&rec[1], 8}), "0000000000000000"); // record-lock area
    ASSERT_EQ(f[0].offset, 9u);
    EXPECT_EQ(rec[9], 1);         // not NULL
    EXPECT_EQ(U16(&rec[10]), 4u); // code units: Ё ж and a surrogate pair
    EXPECT_EQ(Units(rec, 12, 4), u"Ёж😀");
    EXPECT_EQ(U16(&rec[12 + 8]), 0u);              // zero after the value
    EXPECT_EQ(Units(rec, f[1].offset, 3), u"ab "); // NC padded with spaces
    EXPECT_EQ(test::Hex({&rec[f[2].offset], 7}), "20241231235907");
    EXPECT_EQ(test::Hex({&rec[f[3].offset], 4}), "04030201");
    EXPECT_EQ(test::Hex({&rec[f[4].offset], 4}), "01000042"); // flag, sign 0, digits 00042
    EXPECT_EQ(rec[f[5].offset], 1);
    EXPECT_EQ(test::Hex({&rec[f[6].offset], 3}), "090807");         // raw bytes cut to the room
    EXPECT_EQ(test::Hex({&rec[f[7].offset], 7}), "00000000000000"); // NULL
}

TEST(Records, RawSlotsAndPartialData) {
    TableLayout t;
    t.name = "T";
    t.fields = {{"V", "B", false, 4, 0, true}};
    t.records = {{false, {}, Bytes{2, 0xAA}}, {false, {Raw({1, 2, 3, 4})}, {}}};
    Built b = Build(t);
    EXPECT_EQ(test::Hex(b.data), "0100000000"
                                 "02aa000000"
                                 "0001020304");

    t.records.clear();
    t.rawData = Bytes{1, 0, 0, 0, 0, 0, 7, 7, 7, 7, 0, 5}; // 12 bytes: a partial third slot
    b = Build(t);
    EXPECT_EQ(b.data, *t.rawData);
    EXPECT_EQ(b.where.tables[0].slotCount, 3u);
}

TEST(Records, EmptyTableHasAnEmptyDataObject) {
    TableLayout t = test::ConfigLikeTable();
    const Built b = Build(t);
    EXPECT_NE(b.where.tables[0].data.headerPage, 0u);
    EXPECT_TRUE(b.data.empty());
    EXPECT_NE(b.where.tables[0].blob.headerPage, 0u);
    EXPECT_TRUE(b.blob.empty()); // no chunk 0 until something is stored
    EXPECT_EQ(b.index.size(), 3u * 4096);
}

// Collects chunk coverage: every chain and the free chain, disjoint, cover 1..last.
void ExpectCoverage(const Bytes& blob, const std::vector<BlobPlacement>& blobs,
                    const std::vector<uint32_t>& freeChunks) {
    std::set<uint32_t> seen;
    for (const auto& bp : blobs)
        for (uint32_t c : bp.chunks) EXPECT_TRUE(seen.insert(c).second) << "chunk " << c << " shared";
    uint32_t i = U32(&blob[0]);
    std::vector<uint32_t> chain;
    while (i) {
        EXPECT_EQ(U16(&blob[i * 256 + 4]), 0u) << "free chunk " << i << " holds data";
        EXPECT_TRUE(seen.insert(i).second);
        chain.push_back(i);
        i = U32(&blob[i * 256]);
        ASSERT_LE(chain.size(), blob.size() / 256);
    }
    EXPECT_EQ(chain, freeChunks);
    EXPECT_EQ(seen.size(), blob.size() / 256 - 1);
    EXPECT_TRUE(std::all_of(blob.begin() + 4, blob.begin() + 256, [](uint8_t c) { return c == 0; }));
}

TEST(Blobs, ChainsInEveryOrder) {
    Bytes big(600);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13);
    for (ChunkOrder order : {ChunkOrder::Sequential, ChunkOrder::Reversed, ChunkOrder::Shuffled}) {
        TableLayout t = test::ConfigLikeTable();
        t.chunkOrder = order;
        t.shuffleSeed = 7;
        t.freeChunks = 3;
        t.records.push_back({false, {Text("a"), {}, {}, {}, {}, Blob(big)}, {}});
        t.records.push_back({false, {Text("b"), {}, {}, {}, {}, Blob("")}, {}});
        t.records.push_back({true, {Text("c"), {}, {}, {}, {}, Blob("gone")}, {}});
        t.records.push_back({false, {Text("d"), {}, {}, {}, {}, Blob(Bytes(250, 1))}, {}});
        for (Layout layout : {Layout::Older, Layout::Newer}) {
            SCOPED_TRACE(int(order) * 10 + int(layout));
            const Built b = Build(t, layout);
            const auto& tp = b.where.tables[0];
            ASSERT_EQ(b.blob.size(), (1 + 3 + 1 + 3) * 256u);
            ExpectCoverage(b.blob, tp.blobs, tp.freeChunks);
            ASSERT_EQ(tp.blobs.size(), 3u);
            const auto& f = tp.fields[5];
            const uint32_t len = tp.recordLength;
            for (const BlobPlacement& bp : tp.blobs) {
                const uint8_t* ref = &b.data[bp.record * len + f.offset];
                EXPECT_EQ(U32(ref), bp.firstChunk);
                EXPECT_EQ(U32(ref + 4), bp.length);
                if (bp.length == 0) {
                    EXPECT_EQ(bp.firstChunk, 0u);
                    continue;
                }
                const auto chain = MiniReader::ReadChain(b.blob, bp.firstChunk);
                EXPECT_EQ(chain.chunks, bp.chunks);
                const auto& want = std::get<BlobValue>(t.records[bp.record - 1].values[5]).bytes;
                EXPECT_EQ(chain.data, want);
            }
            // The 600-byte blob: 250, 250, 100 bytes; its chain jumps unless sequential.
            const auto& first = tp.blobs[0].chunks;
            ASSERT_EQ(first.size(), 3u);
            EXPECT_EQ(U16(&b.blob[first[2] * 256 + 4]), 100u);
            const bool consecutive = first[1] == first[0] + 1 && first[2] == first[1] + 1;
            EXPECT_EQ(consecutive, order == ChunkOrder::Sequential);
            // The deleted record's reference is zero: its chunks are not stored.
            EXPECT_EQ(U32(&b.data[3 * len + f.offset]), 0u);
            EXPECT_EQ(U32(&b.data[3 * len + f.offset + 4]), 0u);
        }
    }
}

TEST(Blobs, FreeChunksOnlyAndNullableReference) {
    TableLayout t;
    t.name = "T";
    t.fields = {{"D", "I", true, 0, 0, true}, {"E", "NT", true, 0, 0, true}};
    t.freeChunks = 2;
    t.records.push_back({false, {Blob("hello"), Null()}, {}});
    t.records.push_back({false, {BlobRef(77, 1000), Null()}, {}});
    const Built b = Build(t);
    const auto& tp = b.where.tables[0];
    EXPECT_EQ(test::Hex({&b.data[tp.recordLength + 1], 9}), "01"
                                                            "01000000"
                                                            "05000000");
    EXPECT_EQ(b.data[tp.recordLength + 10], 0); // NULL flag of E
    EXPECT_EQ(test::Hex({&b.data[2 * tp.recordLength + 1], 9}), "01"
                                                                "4d000000"
                                                                "e8030000");
    EXPECT_EQ(U32(&b.blob[0]), 2u);
    EXPECT_EQ(MiniReader::ReadChain(b.blob, 1).data, Bytes({'h', 'e', 'l', 'l', 'o'}));
    ExpectCoverage(b.blob, tp.blobs, {2, 3});
}

TEST(Indexes, BlocksAndFreeChain) {
    struct Case {
        Layout layout;
        uint32_t unit; // index header references: byte offsets (older) or block numbers (newer)
    };
    for (const Case c : {Case{Layout::Older, 4096}, Case{Layout::Newer, 1}}) {
        TableLayout t = test::ConfigLikeTable();
        t.indexes.push_back({"BYSIZE", false, {{"DATASIZE", 10}}});
        t.freeIndexBlocks = 2;
        const Built b = Build(t, c.layout);
        const uint32_t B = b.where.pageSize;
        ASSERT_EQ(b.index.size(), 7u * B); // block 0, 2 x (header + root), 2 free
        EXPECT_EQ(U32(&b.index[0]), 5u);   // free head: a block number in both layouts
        EXPECT_EQ(U32(&b.index[4]), 1 * c.unit);
        EXPECT_EQ(U32(&b.index[8]), 3 * c.unit);
        EXPECT_EQ(U32(&b.index[12]), 0u);
        EXPECT_EQ(U32(&b.index[B]), 2 * c.unit);
        EXPECT_EQ(U16(&b.index[B + 6]), 0x0080u);
        EXPECT_EQ(test::Hex({&b.index[2 * B], 12}), "03000000ffffffffffffffff");
        EXPECT_EQ(U32(&b.index[5 * B]), 6u);
        EXPECT_EQ(U32(&b.index[6 * B]), 0u);
        EXPECT_EQ(b.where.tables[0].freeIndexBlocks, (std::vector<uint32_t>{5, 6}));
    }
    TableLayout t = test::ConfigLikeTable();
    t.indexLength = 2 * 4096 + 100; // a length that is not a whole block, for error tests
    const Built b = Build(t);
    EXPECT_EQ(b.index.size(), 2u * 4096 + 100);
}

} // namespace
} // namespace morvane::fixtures
