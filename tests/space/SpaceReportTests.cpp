// The free space in the analysis run, the JSON report and the summary line.
#include <gtest/gtest.h>

#include "analysis/Analysis.h"
#include "analysis/space/FileBreakdown.h"
#include "render/Json.h"
#include "render/JsonReport.h"
#include "tests/space/SpaceFixtures.h"
#include "render/space/SpaceText.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Builds fixture databases in memory, runs the analysis on them and checks that the free-space
// figures agree between the space report, the table rows and the JSON text. The first tests start
// from a built image; the later ones fill a TSpaceReport by hand, so their expected numbers depend
// only on arithmetic and wording. The deleted flag handed to LoadDatabase decides whether Space()
// is there at all, so a report may be dereferenced only after a run with the flag set.
std::unique_ptr<TAnalysis> Analyse(const fx::DbLayout& db, bool deleted) {
    auto a = std::make_unique<TAnalysis>();
    EXPECT_TRUE(a->LoadDatabase(std::make_shared<TMemorySource>(fx::BuildImage(db)), "test.1CD", deleted));
    return a;
}

// Group rows are skipped because only plain rows stand for one table. The last match wins, and
// null comes back when no row has the name. The pointer leads into the analysis's own row tree, so
// the analysis must outlive it.
const TRowNode* RowOf(const TAnalysis& a, const std::string& table) {
    const TRowNode* found = nullptr;
    a.Rows().ForEach([&](const TRowNode& n, int) {
        if (!n.Row.IsGroup && n.Row.TableName == table) found = &n;
    });
    return found;
}

} // namespace

TEST(SpaceReport, ComputedWithTheDeletedScanOnly) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        SCOPED_TRACE(layout == fx::Layout::Older ? "older" : "8.3.8");
        const fx::DbLayout db = RichLayout(layout);
        auto with = Analyse(db, true);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(with->Space(), nullptr);
        const TSpaceReport& s = *with->Space();
        // Each row's "Свободно" is its table's deleted slots, free chunks and free blocks.
        const auto& tables = with->Manager()->Tables();
        ASSERT_EQ(s.Tables.size(), tables.Count());
        for (std::size_t i = 0; i < tables.Count(); ++i) {
            const TRowNode* row = RowOf(*with, tables[i].Name);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->Row.FreeSize, s.Tables[i].FreeBytes());
            EXPECT_EQ(s.Tables[i].DeletedBytes, tables[i].DeletedSize);
        }
        // Strictly greater: BLOBS also has free chunks and free index blocks, so its free size
        // cannot be the deleted records alone.
        EXPECT_GT(RowOf(*with, "BLOBS")->Row.FreeSize, RowOf(*with, "BLOBS")->Row.DeletedSize);

        auto without = Analyse(db, false);
        EXPECT_EQ(without->Space(), nullptr);
        EXPECT_EQ(RowOf(*without, "BLOBS")->Row.FreeSize, 0u);
        // Without the scan the page accounting and the file's parts are still
        // there; the free space inside objects is not.
        const std::string json = RenderJsonReport(*without);
        EXPECT_NE(json.find("\"free_inside_tables\": null"), std::string::npos) << json;
        EXPECT_NE(json.find("\"free_root_bytes\": null"), std::string::npos) << json;
        EXPECT_NE(json.find("\"parts\": ["), std::string::npos) << json;
        ASSERT_NE(without->Breakdown(), nullptr);
        // The scan may change what is known about the inside of objects, but not how many bytes
        // the file's parts add up to.
        EXPECT_EQ(without->Breakdown()->Sum(), with->Breakdown()->Sum());
    }
}

TEST(SpaceReport, JsonCarriesTheFiguresAndKeepsTheOldKeys) {
    const fx::DbLayout db = RichLayout(fx::Layout::Newer);
    fx::DbPlacement where;
    // Only the placement is wanted here. Analyse builds its image again from the same layout, so
    // the page count and page size hold for both.
    fx::BuildImage(db, &where);
    auto a = Analyse(db, true);
    const TSpaceReport& s = *a->Space();
    const std::string json = RenderJsonReport(*a);
    auto has = [&](const std::string& text) { EXPECT_NE(json.find(text), std::string::npos) << text << "\n" << json; };
    // RichLayout adds BLOBS first, so it is table 0.
    const TTableSpace& blobs = s.Tables[0];
    has("\"free_blob_bytes\": " + std::to_string(blobs.FreeBlobBytes()));
    has("\"free_index_bytes\": " + std::to_string(blobs.FreeIndexBytes()));
    has("\"free_bytes\": " + std::to_string(blobs.FreeBytes()));
    has("\"space_error\": null");
    has("\"error\": null");
    has("\"deleted_size\": " + std::to_string(blobs.DeletedBytes));
    has("\"free\": " + std::to_string(blobs.FreeBytes()));
    has("\"file_bytes\": " + std::to_string(uint64_t(where.pageCount) * where.pageSize));
    has("\"free_pages\": 6");
    has("\"free_page_bytes\": " + std::to_string(6 * where.pageSize));
    has("\"unclaimed_pages\": 0");
    has("\"free_inside_tables\": " + std::to_string(s.FreeInsideTables()));
    has("\"double_claimed_pages\": 0");
    // The newer layout asks for 2 free root chunks, and a chunk is 256 bytes: 2 * 256 = 512.
    has("\"free_root_bytes\": 512");
    has("\"problems\": []");
}

TEST(SpaceReport, ShareOfTheFile) {
    struct Case {
        uint64_t part, whole;
        const char* text;
    };
    // An empty whole gives 0,0 instead of a division by zero. 98304 / 3817472 is 2.575 %, shown as
    // 2,6, while 4 / 10000 is 0.04 % and drops to 0,0.
    const Case cases[] = {
        {0, 0, "0,0 %"},     {0, 100, "0,0 %"}, {98304, 3817472, "2,6 %"},
        {5, 10000, "0,1 %"},                                                        // 0.05 rounds up
        {4, 10000, "0,0 %"}, {1, 1, "100,0 %"}, {1ull << 40, 3ull << 40, "33,3 %"}, // sizes past 4 GiB
    };
    for (const Case& c : cases) EXPECT_EQ(FormatShare(c.part, c.whole), c.text) << c.part << "/" << c.whole;
}

TEST(SpaceReport, SummaryLine) {
    TSpaceReport r;
    // The file is 466 pages of 8192 bytes. The 11 free pages make 90112 bytes, or 2.36 %; inside
    // the tables, 40960 deleted bytes and 16 chunks of 256 make 45056, or 1.18 %.
    r.FileBytes = 3817472;
    r.PageSize = 8192;
    r.Free.ListPages = {7};
    r.Free.FreePages = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    r.Tables.resize(2);
    r.Tables[0].DeletedBytes = 40960;
    r.Tables[1].FreeChunks = 16;
    // The pages the list names, as the file's parts count them; the list's
    // own page apart.
    EXPECT_EQ(SpaceSummaryLine(r), "Файл: 3 817 472 байт; свободные страницы: 11 (90 112 байт, 2,4 %), "
                                   "страницы их списка: 1; свободно внутри таблиц: 45 056 байт (1,2 %)");
    // With false the digits are not grouped; the decimal comma in the shares stays.
    EXPECT_EQ(SpaceSummaryLine(r, false), "Файл: 3817472 байт; свободные страницы: 11 (90112 байт, 2,4 %), "
                                          "страницы их списка: 1; свободно внутри таблиц: 45056 байт (1,2 %)");
    // Damage shows in the line too.
    r.UnclaimedPages = {30, 31};
    r.DoubleClaims.push_back({5, "a", "b", 2});
    EXPECT_EQ(SpaceSummaryLine(r),
              "Файл: 3 817 472 байт; свободные страницы: 11 (90 112 байт, 2,4 %), страницы их списка: 1; "
              "свободно внутри таблиц: 45 056 байт (1,2 %); страницы без владельца: 2 (16 384 байт); "
              "страницы, занятые дважды: 1");
    // After a page walk the counts are the pages it gave out (a listed page
    // claimed by a table first is the table's); no list page, no mention.
    r.Owners = {{{TOwnerKind::FreePages}, 0, 9}, {{TOwnerKind::FreeObject}, 0, 1}};
    r.UnclaimedPages.clear();
    r.DoubleClaims.clear();
    EXPECT_EQ(SpaceSummaryLine(r), "Файл: 3 817 472 байт; свободные страницы: 9 (73 728 байт, 1,9 %); "
                                   "свободно внутри таблиц: 45 056 байт (1,2 %)");
}

TEST(SpaceReport, SizesPast4GiBDoNotWrap) {
    TSpaceReport r;
    r.FileBytes = 6ull << 32;
    r.PageSize = 65536;
    // The same page number repeated is enough, since the size follows from the length of the list.
    r.Free.FreePages.assign(70000, 5); // 70000 pages of 64 KiB: about 4.3 GiB
    r.Tables.resize(1);
    r.Tables[0].FreeChunks = 20000000; // 20 million chunks: about 4.8 GiB
    r.Tables[0].FreeIndexBlocks = 2;
    r.Tables[0].IndexBlockSize = 65536;
    EXPECT_EQ(r.FreePageBytes(), 70000ull * 65536);
    EXPECT_EQ(r.Tables[0].FreeBlobBytes(), 20000000ull * 256);
    // 5120000000 bytes of chunks plus 131072 of index blocks; both this sum and the chunks alone
    // are past the 4294967296 where 32 bits wrap.
    EXPECT_EQ(r.FreeInsideTables(), 20000000ull * 256 + 2 * 65536);
    EXPECT_EQ(r.Reclaimable(), 70000ull * 65536 + 20000000ull * 256 + 2 * 65536);
}
