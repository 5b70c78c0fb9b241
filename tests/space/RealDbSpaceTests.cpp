// Every real sample database: the page accounting closes, and the free chunk
// count agrees with the chains that live records use.
#include <set>

#include <gtest/gtest.h>

#include "lowlevel/Bytes.h"
#include "lowlevel/ChunkChain.h"
#include "lowlevel/ObjectStream.h"
#include "tables/Manager.h"
#include "tables/Records.h"
#include "analysis/space/SpaceReport.h"
#include "render/space/SpaceText.h"
#include "tests/space/SpaceFixtures.h"

using namespace morvane;

namespace {

// Chunks reached from the live records' blob references; each chunk must be
// reached once.
uint64_t UsedChunks(const TDBFile& file, const TV8Table& t) {
    const TObjectStream blob(file, t.BlobPage);
    // This number limits both the chunk numbers and the chain length, as a chain without repeats
    // can't have more members than the object has chunks.
    const uint64_t chunks = blob.Length() / kChunkSize;
    // Shared by all records and fields of the table, so a chunk used by two different blobs is
    // caught as well as one repeated within a chain.
    std::set<uint32_t> used;
    ForEachLiveRecord(file, t, [&](std::span<const uint8_t> rec) {
        for (const auto& f : t.Fields->Items) {
            if (f.FieldType != TV8FieldType::I && f.FieldType != TV8FieldType::NT) continue;
            const TBlobRef ref = DecodeBlobRef(f, rec);
            // An empty value has no chain, so its index must not be followed.
            if (ref.Length == 0) continue;
            uint64_t steps = 0;
            // A link of 0 ends the chain, which works because chunk 0 never holds blob data.
            for (uint32_t i = ref.Index; i != 0; ++steps) {
                EXPECT_LT(i, chunks) << t.Name;
                EXPECT_LT(steps, chunks) << t.Name;
                // EXPECT_LT only records a failure and carries on, so this explicit exit is what
                // prevents a read past the object or an endless loop.
                if (i >= chunks || steps >= chunks) return false;
                EXPECT_TRUE(used.insert(i).second) << t.Name << " chunk " << i << " referenced twice";
                uint8_t next[4];
                blob.ReadAt(uint64_t(i) * kChunkSize, next);
                i = Le32(next);
            }
        }
        return true;
    });
    return used.size();
}

} // namespace

TEST(RealDbSpace, AccountingClosesAndFiguresArePlausible) {
    MORVANE_REQUIRE_REALDB();
    for (const std::string& path : test::RealDatabases()) {
        SCOPED_TRACE(path);
        T1CDManager m(path, {}, {});
        // Set before Open, and needed for the comparison of DeletedCount with the free-slot chain
        // below.
        m.SetAnalyseDeleted(true);
        ASSERT_TRUE(m.Open());
        const TSpaceReport s = AnalyseSpace(m);

        EXPECT_TRUE(s.AccountingCloses());
        EXPECT_TRUE(s.Problems.empty()) << test::Joined(s.Problems);
        // Widened before multiplying, since 1048576 pages of 4096 bytes already exceed 32 bits.
        EXPECT_EQ(uint64_t(s.PageCount) * s.PageSize, s.FileBytes);
        EXPECT_LT(s.FreePageCount(), s.PageCount);
        // Entries rejected as invalid are left out of the list, so it may be shorter than the
        // stored count but never longer.
        EXPECT_LE(s.Free.FreePages.size(), s.Free.Count);

        uint64_t blobBytes = 0;
        for (std::size_t i = 0; i < m.Tables().Count(); ++i) {
            const TV8Table& t = m.Tables()[i];
            const TTableSpace& ts = s.Tables[i];
            EXPECT_EQ(ts.Error, "") << t.Name;
            EXPECT_EQ(t.Error, "") << t.Name;
            // The free-slot chain names exactly the slots marked deleted.
            EXPECT_EQ(ts.FreeSlots, t.DeletedCount) << t.Name;
            EXPECT_LE(ts.FreeIndexBytes(), t.IndexSize) << t.Name;
            blobBytes += ts.FreeBlobBytes();
            // Live chains and the free chain cover chunks 1 .. last exactly.
            if (t.BlobPage != 0 && t.BlobSize > 0 && t.Fields) {
                // The 1 taken off is chunk 0, which belongs to no blob. A blob object of 2560
                // bytes has 10 chunks, so the used and free ones must add up to 9. A lost chunk
                // makes the sum too small, and one that is both used and free makes it too large.
                EXPECT_EQ(UsedChunks(m.File(), t) + ts.FreeChunks, t.BlobSize / kChunkSize - 1) << t.Name;
            }
        }
        EXPECT_EQ(blobBytes % kChunkSize, 0u);
        EXPECT_LT(s.Reclaimable(), s.FileBytes);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(SpaceSummaryLine(s).rfind("Файл: ", 0), 0u);
    }
}
