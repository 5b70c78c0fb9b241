// Page accounting: on a sound file every page has exactly one owner; a page
// claimed twice, a page nobody claims and a page outside the file are each
// named, and the rest of the report stays.
#include <gtest/gtest.h>

#include "tests/space/SpaceFixtures.h"
#include "render/space/SpaceText.h"

using namespace morvane;
using namespace morvane::test;

namespace {

const char* Name(fx::Layout l) { return l == fx::Layout::Older ? "older" : "8.3.8"; }

// A table big enough for several allocation pages (older layout: 1023 data
// pages each) or a two-level page list (8.3.8 with 4096-byte pages: over
// 1018 pages).
fx::TableLayout BigTable() {
    fx::TableLayout t;
    t.name = "BIG";
    t.fields = {{"ID", "B", false, 16}}; // 17-byte slots
    // 2100 * 4096 / 17 is 505976 slots, or 8601592 bytes, which take 2100 pages of 4096. That is
    // more than 2 * 1023 = 2046, so the older layout needs three allocation pages, and it is well
    // over the 1018 of the newer one.
    t.bulk = fx::BulkRecords{2100 * 4096 / 17, 97, {}, {}};
    return t;
}

// An image together with the places its pages were given. The tests take both their patch offsets
// and the expected page numbers from the placement, so nothing depends on fixed page numbers.
struct TBuilt {
    fx::Bytes image;
    fx::DbPlacement where;
};

TBuilt Build(const fx::DbLayout& db) {
    TBuilt b;
    b.image = fx::BuildImage(db, &b.where);
    return b;
}

} // namespace

// Each case alters a fresh RichLayout before the image is built, so the files are sound by
// construction and any problem reported is the accounting's own mistake.
TEST(PageAccounting, SoundFilesCloseExactly) {
    struct Case {
        const char* what;
        std::function<void(fx::DbLayout&)> change;
    };
    const Case cases[] = {
        {"every kind of free space", [](fx::DbLayout&) {}},
        {"object pages scattered", [](fx::DbLayout& s) { s.scatterPages = true; }},
        {"no free page at all", [](fx::DbLayout& s) { s.freePages = {}; }},
        {"a lone list page",
         [](fx::DbLayout& s) {
             s.freePages = {0, true, 4};
         }},
        {"objects with several allocation or map pages",
         [](fx::DbLayout& s) {
             // The big table's size is worked out for pages of 4096 bytes; larger pages would need
             // fewer of them and might not reach a second allocation page.
             s.pageSize = 4096;
             s.tables.push_back(BigTable());
         }},
    };
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " / " + Name(layout));
            fx::DbLayout db = RichLayout(layout);
            c.change(db);
            TBuilt b = Build(db);
            // Only the image is moved out; the placement stays valid for the comparisons below.
            const TSpaceRun run = AnalyseImage(std::move(b.image), b.where);
            const TSpaceReport& s = run.space;
            EXPECT_TRUE(s.AccountingCloses());
            EXPECT_EQ(s.UnclaimedPages, std::vector<uint32_t>{});
            EXPECT_TRUE(s.Problems.empty()) << Joined(s.Problems);
            EXPECT_EQ(s.PageCount, b.where.pageCount);
            // Free space counts the pages that hold the free list as well as the pages listed in
            // them.
            EXPECT_EQ(s.FreePageCount(), b.where.freeListPages.size() + b.where.freePages.size());
            EXPECT_LT(s.FreePageCount(), s.PageCount);
            for (const auto& t : s.Tables) EXPECT_EQ(t.Error, "") << t.Name;
        }
    }
}

// Each case patches a sound image and must show up in three ways: the number of doubly claimed
// pages, the exact list of unclaimed pages and the text of the problem.
TEST(PageAccounting, DamageIsNamed) {
    struct Case {
        const char* what;
        // Patches the image; returns the problem text expected.
        std::function<std::string(fx::Bytes&, const fx::DbPlacement&)> damage;
        // Pages expected unclaimed after the damage.
        std::function<std::vector<uint32_t>(const fx::DbPlacement&)> unclaimed;
        // Counts pages with more than one owner, not the surplus claims: a page with three owners
        // still counts as 1.
        std::size_t doubles;
    };
    const Case cases[] = {
        {"a data page claimed by two tables",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             // PLAIN's first entry is turned to the first data page of BLOBS. That page now has
             // two owners, while the page PLAIN used before has lost its only one.
             const uint32_t taken = w.tables[0].data.dataPages[0];
             Put32(im, PageEntryOffset(w, w.tables[1].data, 0), taken);
             return "Страница [" + std::to_string(taken) +
                    "] занята дважды: таблица BLOBS (данные) и таблица PLAIN (данные)";
         },
         [](const fx::DbPlacement& w) { return std::vector<uint32_t>{w.tables[1].data.dataPages[0]}; }, 1},
        {"a listed free page that an object uses",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             const uint32_t used = w.tables[1].data.dataPages[0];
             // Entries of the list page are 4 bytes each, so byte 8 is entry 2. Overwriting it
             // drops freePages[2] from the list, which is why that page is expected unclaimed.
             Put32(im, uint64_t(w.freeListPages[0]) * w.pageSize + 8, used);
             return "Страница [" + std::to_string(used) +
                    "] занята дважды: свободные страницы и таблица PLAIN (данные)";
         },
         [](const fx::DbPlacement& w) { return std::vector<uint32_t>{w.freePages[2]}; }, 1},
        {"free pages that page 1 no longer counts",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             // With a count of 0 the five listed pages lose their owner. The list page itself is
             // still claimed, so the expected pages are freePages alone, and nothing is claimed
             // twice.
             Put32(im, FreeCountOffset(w), 0);
             return std::string("Страницы без владельца: 5 [");
         },
         [](const fx::DbPlacement& w) { return w.freePages; }, 0},
        {"a page with three owners",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             // Joins the two patches above on one page: BLOBS owns it, and both PLAIN and the free
             // list now name it as well. Two other pages lose their owner in return.
             const uint32_t taken = w.tables[0].data.dataPages[0];
             Put32(im, PageEntryOffset(w, w.tables[1].data, 0), taken);
             Put32(im, uint64_t(w.freeListPages[0]) * w.pageSize + 8, taken);
             return "Страница [" + std::to_string(taken) +
                    "] занята дважды: свободные страницы и таблица BLOBS (данные) (всего владельцев: 3)";
         },
         [](const fx::DbPlacement& w) {
             std::vector<uint32_t> pages{w.freePages[2], w.tables[1].data.dataPages[0]};
             // The report gives unclaimed pages in ascending order and the vectors are compared
             // element by element, while the order of these two depends on the layout.
             std::sort(pages.begin(), pages.end());
             return pages;
         },
         1},
    };
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " / " + Name(layout));
            TBuilt b = Build(RichLayout(layout));
            // Patches the image and returns the expected text, so it has to run before the image
            // is moved into the analysis.
            const std::string message = c.damage(b.image, b.where);
            const TSpaceRun run = AnalyseImage(std::move(b.image), b.where);
            const TSpaceReport& s = run.space;
            EXPECT_FALSE(s.AccountingCloses());
            EXPECT_EQ(s.DoubleClaims.size(), c.doubles);
            EXPECT_EQ(s.UnclaimedPages, c.unclaimed(b.where));
            EXPECT_NE(Joined(s.Problems).find(message), std::string::npos) << Joined(s.Problems);
            // The rest of the report: the first table's figures are whole.
            ASSERT_EQ(s.Tables.size(), 2u);
            // Four free chunks and two free index blocks are what RichLayout gives the first
            // table; damage to the page claims must not disturb them.
            EXPECT_EQ(s.Tables[0].FreeChunks, 4u);
            EXPECT_EQ(s.Tables[0].FreeIndexBlocks, 2u);
            EXPECT_EQ(s.Tables[0].Error, "");
        }
    }
}

TEST(PageAccounting, ObjectPageOutsideTheFile) {
    // Older layout: the allocation table names the page, which the accounting
    // places outside the file.
    {
        TBuilt b = Build(RichLayout(fx::Layout::Older));
        // Pages are numbered from 0, so pageCount itself would already be outside; in a file of
        // 100 pages this names page 107.
        const uint32_t outside = b.where.pageCount + 7;
        Put32(b.image, PageEntryOffset(b.where, b.where.tables[1].data, 0), outside);
        const TSpaceRun run = AnalyseImage(std::move(b.image), b.where);
        ASSERT_EQ(run.space.OutsideClaims.size(), 1u);
        EXPECT_EQ(run.space.OutsideClaims[0].Page, outside);
        EXPECT_NE(Joined(run.space.Problems)
                      .find("Страница [" + std::to_string(outside) + "] за пределами файла: таблица PLAIN (данные)"),
                  std::string::npos)
            << Joined(run.space.Problems);
        // The page that the overwritten entry used to name has no owner left; PLAIN's other pages
        // are still claimed.
        EXPECT_EQ(run.space.UnclaimedPages, std::vector<uint32_t>{b.where.tables[1].data.dataPages[0]});
    }
    // 8.3.8: the object itself refuses such a page, so it is that table's
    // error and its pages go unclaimed.
    {
        TBuilt b = Build(RichLayout(fx::Layout::Newer));
        const fx::ObjectPlacement data = b.where.tables[1].data;
        Put32(b.image, PageEntryOffset(b.where, data, 0), b.where.pageCount + 7);
        const TSpaceRun run = AnalyseImage(std::move(b.image), b.where);
        EXPECT_NE(run.space.Tables[1].Error.find("данные: "), std::string::npos) << run.space.Tables[1].Error;
        // When the object is refused as a whole, its header page and all its data pages lose their
        // owner, not just the page whose entry was patched.
        std::vector<uint32_t> lost{data.headerPage};
        lost.insert(lost.end(), data.dataPages.begin(), data.dataPages.end());
        std::sort(lost.begin(), lost.end());
        EXPECT_EQ(run.space.UnclaimedPages, lost);
        EXPECT_EQ(run.space.Tables[0].Error, "");
    }
}

TEST(PageAccounting, FileSizeThatIsNotThePageCount) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        SCOPED_TRACE(Name(layout));
        TBuilt b = Build(RichLayout(layout));
        // One page of zeros is added at the end while the count in the header stays as it was, so
        // file size and page count disagree by exactly one page.
        b.image.resize(b.image.size() + b.where.pageSize, 0);
        const TSpaceRun run = AnalyseImage(std::move(b.image), b.where);
        EXPECT_NE(Joined(run.space.Problems).find("Размер файла ["), std::string::npos);
        // The pages the header counts are still accounted for.
        EXPECT_TRUE(run.space.AccountingCloses());
        // FileBytes is the real size, not the one the header implies: 50 counted pages of 4096
        // bytes give 51 * 4096 = 208896.
        EXPECT_EQ(run.space.FileBytes, uint64_t(b.where.pageCount + 1) * b.where.pageSize);
    }
}
