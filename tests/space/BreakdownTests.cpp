// The file in parts that add up to its size, and the pages each table's
// objects own, on fixtures of both layouts and on damaged files.
#include <gtest/gtest.h>

#include "analysis/Analysis.h"
#include "analysis/space/FileBreakdown.h"
#include "tests/space/SpaceFixtures.h"

using namespace morvane;
using namespace morvane::test;

namespace {

const char* Name(fx::Layout l) { return l == fx::Layout::Older ? "older" : "8.3.8"; }

// Counts the pages one object occupies in the fixture: its header page, its page-table pages and
// its data pages. A header page of 0 means the table has no such object, so it adds nothing. An
// object with one table page and three data pages counts 1 + 1 + 3 = 5.
uint64_t Planted(const fx::ObjectPlacement& o) {
    return o.headerPage == 0 ? 0 : 1 + o.tablePages.size() + o.dataPages.size();
}

uint64_t PlantedFor(const fx::TablePlacement& t) {
    return Planted(t.description) + Planted(t.data) + Planted(t.blob) + Planted(t.index);
}

// An unknown name adds a test failure as well as returning 0. Without it, a misspelt or renamed
// part would pass the checks that expect 0, such as the one for pages without an owner.
uint64_t Part(const TFileBreakdown& b, std::string_view name) {
    for (const auto& p : b.Parts)
        if (p.Name == name) return p.Bytes;
    ADD_FAILURE() << "no part " << name;
    return 0;
}

// Takes over the image, so callers read image.size() before they move it in. A failed load is
// recorded but does not stop the test. The caller must keep the returned object for as long as it
// uses the breakdown reached through it.
std::unique_ptr<TAnalysis> Analyse(fx::Bytes image, bool deleted = true) {
    auto a = std::make_unique<TAnalysis>();
    EXPECT_TRUE(a->LoadDatabase(std::make_shared<TMemorySource>(std::move(image)), "test.1CD", deleted));
    return a;
}

// A table of 2100 data pages: several allocation pages in the older layout,
// a two-level page list in 8.3.8 with 4096-byte pages.
fx::TableLayout BigTable() {
    fx::TableLayout t;
    t.name = "BIG";
    t.fields = {{"ID", "B", false, 16}};
    // At 17 bytes a record this gives 505976 records, or 8601592 bytes. That is 8 bytes short of
    // 2100 pages of 4096, so the data still reaches into the 2100th page.
    t.bulk = fx::BulkRecords{2100 * 4096 / 17, 97, {}, {}};
    return t;
}

} // namespace

// The expected page counts come from the placement that BuildImage fills in, and the actual ones
// from a full analysis of the same image. The two are compared per table, per part and for the
// whole file, so a page counted under the wrong owner shows up even when the total is right.
TEST(Breakdown, PartsAddUpAndTablesOwnThePagesPlantedForThem) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::string(Name(layout)) + (big ? " with a big table" : ""));
            fx::DbLayout db = RichLayout(layout);
            if (big) {
                db.pageSize = 4096;
                db.tables.push_back(BigTable());
            }
            fx::DbPlacement where;
            fx::Bytes image = fx::BuildImage(db, &where);
            const uint64_t fileBytes = image.size();
            if (big) {
                // Makes sure the big table really needs more than one page-table page; otherwise
                // this variant would add nothing to the small one. The big table was pushed last,
                // hence back().
                ASSERT_GT(where.tables.back().data.tablePages.size(), 1u);
            }
            auto a = Analyse(std::move(image));
            const TFileBreakdown& b = *a->Breakdown();
            // The sum of the parts and the stored file size are checked separately, because a
            // correct FileBytes says nothing about whether the parts add up to it.
            EXPECT_EQ(b.Sum(), fileBytes);
            EXPECT_EQ(b.FileBytes, fileBytes);
            EXPECT_TRUE(b.Notes.empty());

            const uint64_t P = where.pageSize;
            const auto& tables = a->Manager()->Tables();
            uint64_t disk = 0;
            for (std::size_t i = 0; i < tables.Count(); ++i) {
                // One index serves the manager's tables, the page accounting and the placement, so
                // all three must list the tables in the same order.
                const TTableSpace& ts = a->Pages()->Tables[i];
                EXPECT_EQ(ts.Pages(), PlantedFor(where.tables[i])) << tables[i].Name;
                disk += ts.Pages() * P;
                // The expectations inside the callback run only for a matching row. This flag
                // turns a table without a row into a failure instead of a silent pass.
                bool found = false;
                a->Rows().ForEach([&](const TRowNode& n, int) {
                    if (n.Row.IsGroup || n.Row.TableName != tables[i].Name) return;
                    found = true;
                    EXPECT_EQ(n.Row.DiskSize, ts.Pages() * P);
                    EXPECT_EQ(n.Row.FileBytes, fileBytes);
                });
                EXPECT_TRUE(found) << tables[i].Name;
            }
            // Tables + root + bookkeeping + free + unclaimed = the file.
            const uint64_t root = Planted(where.root);
            // The 2 stands for page 0 with the file header and page 1 with the free-page record.
            // With one list page the fixed part is 3 pages.
            const uint64_t fixed = 2 + where.freeListPages.size();
            EXPECT_EQ(Part(b, "Корневой объект"), root * P);
            EXPECT_EQ(Part(b, "Заголовок файла и учёт свободных страниц"), fixed * P);
            EXPECT_EQ(Part(b, "Свободные страницы"), where.freePages.size() * P);
            EXPECT_EQ(Part(b, "Страницы без владельца"), 0u);
            // Closes the sum from the page counts alone, without the breakdown's own total, so an
            // error in Sum() can't hide here.
            EXPECT_EQ(disk + (root + fixed + where.freePages.size()) * P, fileBytes);
            EXPECT_EQ(b.PlatformDiskBytes + b.ConfigurationDiskBytes, disk);
            // The logical content is the tables' "Всего".
            uint64_t total = 0;
            for (std::size_t i = 0; i < tables.Count(); ++i)
                total += tables[i].DataSize + tables[i].IndexSize + tables[i].BlobSize;
            EXPECT_EQ(Part(b, "Таблицы конфигурации: данные, индексы, блобы") +
                          Part(b, "Таблицы платформы: данные, индексы, блобы"),
                      total);
        }
    }
}

TEST(Breakdown, DamagedFilesStillAddUp) {
    struct Case {
        const char* what;
        std::function<void(fx::Bytes&, const fx::DbPlacement&)> damage;
        // Matched as a substring of any one note. An empty string skips the check, for damage that
        // only has to show up in a part.
        const char* note; // expected among the notes, or empty
        const char* part; // a part that must not be empty
    };
    const Case cases[] = {
        {"a page claimed by two tables",
         [](fx::Bytes& im, const fx::DbPlacement& w) {
             // Points the first page entry of the second table's data at a page the first table
             // already uses. That page is now claimed twice, while the page the entry used to name
             // loses its owner, so the case expects both a note and a non-empty ownerless part.
             Put32(im, PageEntryOffset(w, w.tables[1].data, 0), w.tables[0].data.dataPages[0]);
         },
         "Страницы, занятые дважды, учтены один раз", "Страницы без владельца"},
        {"a file shorter than its header says",
         [](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, 12, w.pageCount + 3); },
         "Файл короче, чем указано в заголовке: не хватает страниц: 3", "Заголовок файла и учёт свободных страниц"},
        {"a partial page at the end", [](fx::Bytes& im, const fx::DbPlacement&) { im.resize(im.size() + 100, 0); }, "",
         "Неполная страница в конце файла"},
        {"a file longer than its header says",
         [](fx::Bytes& im, const fx::DbPlacement& w) { im.resize(im.size() + 3 * w.pageSize, 0); }, "",
         "Страницы сверх числа страниц в заголовке"},
        {"free pages that page 1 no longer counts",
         [](fx::Bytes& im, const fx::DbPlacement& w) { Put32(im, FreeCountOffset(w), 0); }, "",
         "Страницы без владельца"},
    };
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " / " + Name(layout));
            fx::DbPlacement where;
            fx::Bytes image = fx::BuildImage(RichLayout(layout), &where);
            c.damage(image, where);
            // Measured after the damage, because two of the cases lengthen the image. The parts
            // must add up to the bytes really present, whatever page count the header claims.
            const uint64_t size = image.size();
            auto a = Analyse(std::move(image));
            const TFileBreakdown& b = *a->Breakdown();
            EXPECT_EQ(b.Sum(), size);
            EXPECT_GT(Part(b, c.part), 0u);
            if (*c.note) {
                bool noted = false;
                for (const auto& n : b.Notes) noted = noted || n.find(c.note) != std::string::npos;
                EXPECT_TRUE(noted) << Joined(b.Notes);
            }
        }
    }
}
