// Page 1's free-page list in both layouts: the valid entries, the list pages,
// stale tails, and every kind of damage the reader must name.
#include <gtest/gtest.h>

#include "lowlevel/FreePages.h"
#include "tests/space/SpaceFixtures.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Keeps an image together with its placement, because the offsets used to damage or check the
// image are valid for that image only.
struct TBuilt {
    fx::Bytes image;
    fx::DbPlacement where;
};

TBuilt Build(fx::Layout layout, fx::FreePagesLayout free, uint32_t pageSize = 8192) {
    fx::DbLayout db;
    db.layout = layout;
    db.pageSize = pageSize;
    db.freePages = free;
    db.tables.push_back(SimpleTable("T", 3));
    TBuilt b;
    b.image = fx::BuildImage(db, &b.where);
    return b;
}

// ReadHeader runs first on the same file object, since ReadFreePages receives nothing but that
// file. Problems in the list come back inside the result and do not fail here, so tests of damage
// can use this helper too.
TFreePages Read(const fx::Bytes& image) {
    TDBFile file(std::make_shared<TMemorySource>(std::span<const uint8_t>(image)));
    TDBFileHeader header(file);
    EXPECT_TRUE(header.ReadHeader());
    return ReadFreePages(file);
}

const fx::Layout kLayouts[] = {fx::Layout::Older, fx::Layout::Newer};

} // namespace

TEST(FreePages, ListsInBothLayouts) {
    struct Case {
        const char* what;
        fx::FreePagesLayout free;
        uint32_t pageSize; // 8.3.8 only
    };
    // The stale tail puts 7 leftover entries behind the 5 counted ones, and the reader must stop
    // at the count. When the count is 0 but a list page exists, the total is 1, the list page
    // itself.
    const Case cases[] = {
        {"nothing free", {0, false, 0}, 8192},
        {"a list page while F = 0: the list page alone is free", {0, true, 5}, 8192},
        {"five pages and a stale tail that must not be read", {5, false, 7}, 8192},
        // More than P/4 free pages spill into a second list page.
        {"two list pages", {1024 + 3, false, 0}, 4096},
    };
    for (fx::Layout layout : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (layout == fx::Layout::Older ? " / older" : " / 8.3.8"));
            const TBuilt b = Build(layout, c.free, c.pageSize);
            const TFreePages f = Read(b.image);
            EXPECT_TRUE(f.Problems.empty()) << Joined(f.Problems);
            EXPECT_EQ(f.Count, c.free.count);
            // Compares the page numbers themselves and their order, not just how many there are,
            // so a wrong entry can't be offset by another.
            EXPECT_EQ(f.ListPages, b.where.freeListPages);
            EXPECT_EQ(f.FreePages, b.where.freePages);
            EXPECT_EQ(f.Total(), b.where.freeListPages.size() + b.where.freePages.size());
        }
    }
}

TEST(FreePages, DamageIsNamedAndTheRestKept) {
    struct Case {
        const char* what;
        std::function<void(fx::Bytes&, const fx::DbPlacement&)> damage;
        const char* message;
        // A single bad entry costs only itself, leaving 4 of 5. If page 1 or the list page can't
        // be used, no entry can be reached and 0 remain.
        std::size_t listedLeft; // of the 5 listed pages, those still reported
    };
    const Case cases[] = {
        {"wrong signature", [](fx::Bytes& im, const fx::DbPlacement& w) { im[w.pageSize] ^= 0xFF; },
         "Неверная сигнатура страницы свободных страниц", 0},
        {"an entry past the page count",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             // Byte 8 is the third four-byte entry. Pages run from 0 to pageCount - 1, so
             // pageCount is the smallest number that must be rejected.
             Put32(im, uint64_t(w.freeListPages[0]) * w.pageSize + 8, w.pageCount);
         },
         "Неверный номер свободной страницы [", 4},
        {"a zero entry",
         [](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, uint64_t(w.freeListPages[0]) * w.pageSize, 0); },
         "Неверный номер свободной страницы [0] на странице списка [", 4},
        {"an entry listed twice",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             // Gives the second entry the value of the first. The page is kept once and the repeat
             // dropped, so 4 remain; counting both would inflate the free space.
             Put32(im, uint64_t(w.freeListPages[0]) * w.pageSize + 4, w.freePages[0]);
         },
         "указана дважды", 4},
        {"the list page among its own entries",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             // The list page already counts as free in its own right, so finding it among the
             // entries, here the fifth, is a duplicate too.
             Put32(im, uint64_t(w.freeListPages[0]) * w.pageSize + 16, w.freeListPages[0]);
         },
         "указана дважды", 4},
        {"a count the list pages cannot hold",
         [](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, FreeCountOffset(w), w.pageSize / 4 + 1); },
         "больше, чем вмещают страницы списка [1]", 5},
        {"a list page past the page count",
         [](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, FreeListOffset(w), w.pageCount + 10); },
         "Страница списка свободных страниц [", 0},
    };
    for (fx::Layout layout : kLayouts) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (layout == fx::Layout::Older ? " / older" : " / 8.3.8"));
            // Built anew for every case, because the damage changes the image in place. The list
            // has 5 entries and no stale tail.
            TBuilt b = Build(layout, {5, false, 0});
            c.damage(b.image, b.where);
            const TFreePages f = Read(b.image);
            ASSERT_FALSE(f.Problems.empty());
            EXPECT_NE(Joined(f.Problems).find(c.message), std::string::npos) << Joined(f.Problems);
            // What could be read is kept, and only sound page numbers in it.
            EXPECT_EQ(f.FreePages.size(), c.listedLeft);
            for (uint32_t p : f.FreePages) {
                // Page 0 holds the file header and can never be free, so a zero must not get
                // through as a page number.
                EXPECT_NE(p, 0u);
                EXPECT_LT(p, b.where.pageCount);
            }
        }
    }
}
