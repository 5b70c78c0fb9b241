// Free blob chunks, free index blocks and free record slots of each table,
// and the 8.3.8 root's free chunks: exact figures on fixtures, and a damaged
// chain that stays an error of its own table.
#include <gtest/gtest.h>

#include "lowlevel/ChunkChain.h"
#include "analysis/space/FreeChains.h"
#include "tests/space/SpaceFixtures.h"
#include "render/space/SpaceText.h"

using namespace morvane;
using namespace morvane::test;

namespace {
const char* Name(fx::Layout l) { return l == fx::Layout::Older ? "older" : "8.3.8"; }
} // namespace

// Checks fixed figures for the two tables of RichLayout. The first has free space of every kind,
// the second only deleted record slots, so a figure that leaks from one table into the other is
// noticed.
TEST(FreeChains, FiguresOfEveryKindInBothLayouts) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        // The totals must not depend on how the chunks are laid out, so both orders share the same
        // expected numbers.
        for (fx::ChunkOrder order : {fx::ChunkOrder::Sequential, fx::ChunkOrder::Shuffled}) {
            SCOPED_TRACE(std::string(Name(layout)) +
                         (order == fx::ChunkOrder::Sequential ? " sequential" : " shuffled"));
            fx::DbPlacement where;
            fx::Bytes image = fx::BuildImage(RichLayout(layout, order), &where);
            const TSpaceRun run = AnalyseImage(std::move(image), where);
            const TSpaceReport& s = run.space;
            ASSERT_EQ(s.Tables.size(), 2u);

            const TTableSpace& blobs = s.Tables[0];
            const fx::TablePlacement& bp = where.tables[0];
            // An index block is 4096 bytes in the older layout but a whole page in 8.3.8. Two free
            // blocks in the older layout are therefore 8192 bytes.
            const uint32_t block = layout == fx::Layout::Older ? 4096 : where.pageSize;
            EXPECT_EQ(blobs.Name, "BLOBS");
            EXPECT_EQ(blobs.Error, "");
            EXPECT_EQ(blobs.FreeChunks, 4u);
            EXPECT_EQ(blobs.FreeBlobBytes(), 4u * 256);
            EXPECT_EQ(blobs.FreeIndexBlocks, 2u);
            EXPECT_EQ(blobs.FreeIndexBytes(), 2u * block);
            EXPECT_EQ(blobs.FreeSlots, 2u);
            EXPECT_EQ(blobs.DeletedBytes, 2u * bp.recordLength);
            // The table's free space is the sum of three independent kinds: deleted slots at the
            // record length, blob chunks of 256 bytes (4 make 1024) and index blocks.
            EXPECT_EQ(blobs.FreeBytes(), 2u * bp.recordLength + 4 * 256 + 2 * block);

            const TTableSpace& plain = s.Tables[1];
            EXPECT_EQ(plain.Error, "");
            EXPECT_EQ(plain.FreeChunks, 0u);
            EXPECT_EQ(plain.FreeIndexBlocks, 0u);
            EXPECT_EQ(plain.FreeSlots, 2u);
            EXPECT_EQ(plain.FreeBytes(), 2u * where.tables[1].recordLength);

            EXPECT_EQ(s.FreeInsideTables(), blobs.FreeBytes() + plain.FreeBytes());
            // Compared with the placement rather than a constant, so the same line serves both
            // layouts.
            EXPECT_EQ(s.FreeRootChunks, where.freeRootChunks.size());
            EXPECT_EQ(s.FreePageCount(), 6u); // the list page and its 5 pages
            // Whole free pages, free chunks of the root and free space inside tables are separate
            // sources, and each enters the total once.
            EXPECT_EQ(s.Reclaimable(), s.FreePageBytes() + s.FreeRootBytes() + s.FreeInsideTables());
            EXPECT_TRUE(s.Problems.empty()) << Joined(s.Problems);
        }
    }
}

// An object of length 0 has no room for a chain head. Reading it must give neither an error nor
// free space, and the page accounting must still close.
TEST(FreeChains, EmptyObjectsHaveNoChain) {
    // A table whose blob and index objects exist with length 0, and no records.
    fx::DbLayout db;
    fx::TableLayout t;
    t.name = "EMPTY";
    t.fields = {{"D", "I", false, 0}};
    t.blob = fx::Presence::Present;
    t.index = fx::Presence::Present;
    db.tables.push_back(t);
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        SCOPED_TRACE(Name(layout));
        db.layout = layout;
        fx::DbPlacement where;
        fx::Bytes image = fx::BuildImage(db, &where);
        const TSpaceRun run = AnalyseImage(std::move(image), where);
        ASSERT_EQ(run.space.Tables.size(), 1u);
        EXPECT_EQ(run.space.Tables[0].Error, "");
        EXPECT_EQ(run.space.Tables[0].FreeBytes(), 0u);
        EXPECT_TRUE(run.space.AccountingCloses());
    }
}

// Each case overwrites a single link in one of the three chains of BLOBS. The damaged chain must
// keep what was found before the bad link, and the other two must keep their full counts of 4
// chunks, 2 blocks and 2 slots.
TEST(FreeChains, DamagedChainIsAnErrorOfItsTableOnly) {
    struct Case {
        const char* what;
        std::function<void(fx::Bytes&, const fx::DbPlacement&)> damage;
        const char* message;
        uint64_t chunks, blocks, slots; // what BLOBS still reports
    };
    // Takes an offset within the blob object and lets ObjectOffset turn it into a file offset,
    // since the object's pages need not be adjacent. A chunk starts with the number of the next
    // one, so writing at this offset replaces the link.
    auto chunkAt = [](const fx::DbPlacement& w, uint32_t chunk) {
        return ObjectOffset(w, w.tables[0].blob, uint64_t(chunk) * kChunkSize);
    };
    // Uses the block size of the layout, as the reader must. Block 0 holds the head of the
    // free-block chain, which is why one case writes 999 there.
    auto blockAt = [](const fx::DbPlacement& w, uint32_t b) {
        const uint64_t size = w.layout == fx::Layout::Older ? 4096 : w.pageSize;
        return ObjectOffset(w, w.tables[0].index, b * size);
    };
    // Returns the start of a slot. The link of a free slot follows its first byte, so callers add
    // 1. Slot 0 holds the chain head in the same place.
    auto slotAt = [](const fx::DbPlacement& w, uint64_t k) {
        return ObjectOffset(w, w.tables[0].data, k * w.tables[0].recordLength);
    };
    // The three numbers after each message are the chunks, blocks and slots still counted. With
    // the second free chunk pointing to 100000, the first two are already counted, giving 2. A bad
    // head, as with block 999 or slot 1, leaves 0.
    const Case cases[] = {
        {"free chunks loop back to the first",
         [&](fx::Bytes& im, const fx::DbPlacement& w) {
             // Links the last free chunk back to the first. All 4 chunks are visited before the
             // repeat is seen, so the count stays 4 and must not grow with further rounds.
             const auto& f = w.tables[0].freeChunks;
             Put32(im, chunkAt(w, f.back()), f.front());
         },
         "блобы: Цепочка свободных блоков зациклена [", 4, 2, 2},
        {"a free chunk points past the object",
         [&](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, chunkAt(w, w.tables[0].freeChunks[1]), 100000); },
         "блобы: Номер [100000] в цепочке свободных блоков за пределами объекта", 2, 2, 2},
        {"the free chain runs into a used chunk",
         [&](fx::Bytes& im, const fx::DbPlacement& w) {
             // Sends the first free chunk into the chain of a stored blob. Only that first chunk
             // counts, and the used one must be refused rather than reported as free.
             Put32(im, chunkAt(w, w.tables[0].freeChunks[0]), w.tables[0].blobs[0].firstChunk);
         },
         "содержит данные", 1, 2, 2},
        {"free index blocks loop",
         [&](fx::Bytes& im, const fx::DbPlacement& w) {
             const auto& f = w.tables[0].freeIndexBlocks;
             Put32(im, blockAt(w, f.back()), f.front());
         },
         "индексы: Цепочка свободных блоков индекса зациклена [", 4, 2, 2},
        {"the free-block head is past the object",
         [&](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, blockAt(w, 0), 999); },
         "индексы: Номер [999] в цепочке свободных блоков индекса за пределами объекта", 4, 0, 2},
        {"the free-slot chain loops",
         [&](fx::Bytes& im, const fx::DbPlacement& w) {
             const auto& d = w.tables[0].deletedSlots;
             Put32(im, slotAt(w, d.back()) + 1, uint32_t(d.front()));
         },
         "данные: Цепочка свободных записей зациклена [", 4, 2, 2},
        {"the free-slot chain runs into a live record",
         [&](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, slotAt(w, 0) + 1, 1); },
         "данные: Свободная запись [1] не помечена как удалённая", 4, 2, 0},
        {"a deleted slot left out of the chain",
         [&](fx::Bytes& im, const fx::DbPlacement& w) {
             // Ends the chain after its first slot by writing 0 as the link. The chain then has 1
             // member while 2 slots carry the deleted mark, and only comparing the two reveals the
             // orphan.
             Put32(im, slotAt(w, w.tables[0].deletedSlots.front()) + 1, 0);
         },
         "данные: Цепочка свободных записей содержит [1] записей, а помечено удалёнными [2]", 4, 2, 1},
    };
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " / " + Name(layout));
            fx::DbPlacement where;
            fx::Bytes image = fx::BuildImage(RichLayout(layout), &where);
            c.damage(image, where);
            const TSpaceRun run = AnalyseImage(std::move(image), where);
            const TTableSpace& hit = run.space.Tables.at(0);
            EXPECT_NE(hit.Error.find(c.message), std::string::npos) << hit.Error;
            // Members found before the damage still count; the other objects
            // of the table are read in full.
            EXPECT_EQ(hit.FreeChunks, c.chunks);
            EXPECT_EQ(hit.FreeIndexBlocks, c.blocks);
            EXPECT_EQ(hit.FreeSlots, c.slots);
            // The table's own figures and error, the other table and the page
            // accounting are untouched.
            EXPECT_EQ(run.Table(0).Error, "");
            // This count stays 2 even where the damaged chain yields 0 or 1 slots, so it must not
            // be derived from the chain.
            EXPECT_EQ(run.Table(0).DeletedCount, 2u);
            EXPECT_EQ(run.space.Tables.at(1).Error, "");
            EXPECT_EQ(run.space.Tables.at(1).FreeSlots, 2u);
            EXPECT_TRUE(run.space.AccountingCloses());
            // The error belongs to the table, so the report's own problem list stays empty. The
            // rendered lines must still show it, prefixed with the table's name.
            EXPECT_TRUE(run.space.Problems.empty()) << Joined(run.space.Problems);
            EXPECT_NE(Joined(SpaceProblemLines(run.space)).find("BLOBS: " + hit.Error), std::string::npos);
        }
    }
}

// The root belongs to no table, so its chain error goes to the report's own problem list.
TEST(FreeChains, LoopInTheRootsFreeChunks) {
    fx::DbPlacement where;
    fx::Bytes image = fx::BuildImage(RichLayout(fx::Layout::Newer), &where);
    ASSERT_EQ(where.freeRootChunks.size(), 2u);
    // Links the second free chunk back to the first. Both are counted before the loop is noticed,
    // which is why the expected figure is still 2.
    Put32(image, ObjectOffset(where, where.root, uint64_t(where.freeRootChunks[1]) * kChunkSize),
          where.freeRootChunks[0]);
    const TSpaceRun run = AnalyseImage(std::move(image), where);
    EXPECT_NE(Joined(run.space.Problems).find("Корневой объект: Цепочка свободных блоков зациклена ["),
              std::string::npos)
        << Joined(run.space.Problems);
    EXPECT_EQ(run.space.FreeRootChunks, 2u);
    EXPECT_EQ(run.space.Tables.at(0).FreeChunks, 4u);
    EXPECT_TRUE(run.space.AccountingCloses());
}
