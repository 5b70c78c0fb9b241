// Object streams of both layouts, the root object and the manager's walk.
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "lowlevel/DBException.h"
#include "lowlevel/ChunkChain.h"
#include "lowlevel/ObjectStream.h"
#include "tests/core/FixtureSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {
struct LayoutCase {
    const char* name;
    fx::Layout layout;
    uint32_t pageSize;
};
const LayoutCase kLayouts[] = {
    {"older", fx::Layout::Older, 4096},    {"838-4k", fx::Layout::Newer, 4096},   {"838-8k", fx::Layout::Newer, 8192},
    {"838-16k", fx::Layout::Newer, 16384}, {"838-64k", fx::Layout::Newer, 65536},
};
} // namespace

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

// GoogleTest accepts only letters, digits and underscores in these suffixes, so the "838-" prefix
// with its hyphen is cut off and "838-4k" becomes "v4k".
INSTANTIATE_TEST_SUITE_P(Both, Layouts, ::testing::ValuesIn(kLayouts), [](const auto& info) {
    return std::string(info.param.name) == "older" ? std::string("older")
                                                   : "v" + std::string(info.param.name).substr(4);
});

TEST_P(Layouts, TablesFiguresAndProgressInRootOrder) {
    fx::DbLayout db;
    db.layout = GetParam().layout;
    db.pageSize = GetParam().pageSize;
    db.tables.push_back(SimpleTable("X", 5, {2, 4}));
    db.tables.push_back(SimpleTable("Y", 0));
    db.tables.push_back(SimpleTable("Z", 300, {1, 299}));
    auto o = BuildAndOpen(db);
    const auto& tables = o->manager->Tables();
    ASSERT_EQ(tables.Count(), 3u);
    // The position counts from 0 and the maximum is the table count less one, so three tables end
    // at 2/2.
    EXPECT_EQ(o->progress, (std::vector<std::string>{"X:0/2", "Y:1/2", "Z:2/2"}));
    const TV8Table& x = tables[0];
    EXPECT_EQ(x.Name, "X");
    EXPECT_EQ(x.RecordLength, 70u); // 1 + 16 + (1 + 2 + 50)
    EXPECT_EQ(x.DataSize, 8u * 70); // slot 0 and seven records
    EXPECT_EQ(x.RecordCount, 8u);
    EXPECT_EQ(x.DeletedCount, 2u);
    EXPECT_EQ(x.DeletedSize, 140u);
    EXPECT_TRUE(x.Error.empty()) << x.Error;
    // A table without records has no slot 0 either, so the count is 0 and not 1.
    EXPECT_EQ(tables[1].RecordCount, 0u);
    // Slot 0, 300 live and 2 deleted records: the count includes the deleted ones.
    EXPECT_EQ(tables[2].RecordCount, 303u);
    EXPECT_EQ(tables[2].DeletedCount, 2u);
    EXPECT_EQ(o->log.size(), 3u);
    EXPECT_EQ(o->log[0], "Таблица: X кол-во полей = 2");
}

TEST_P(Layouts, ObjectReadsCrossPagesThroughThePageList) {
    // Scattered pages: consecutive object pages are never neighbours in the file.
    fx::DbLayout db;
    db.layout = GetParam().layout;
    db.pageSize = GetParam().pageSize;
    db.scatterPages = true;
    // 3001 slots of 70 bytes are 210070 bytes, which takes four pages even at 65536, so the page
    // boundary read below exists in every layout.
    db.tables.push_back(SimpleTable("BIG", 3000));
    auto o = BuildAndOpen(db);
    const TV8Table& t = o->manager->Tables()[0];
    const auto& placed = o->layout.tables[0].data;
    TObjectStream obj(o->manager->File(), t.DataPage);
    // The expected bytes below are taken from the image through the writer's page list, so the two
    // lists must agree before the contents are compared.
    ASSERT_EQ(obj.Pages(), placed.dataPages);
    const uint32_t P = GetParam().pageSize;
    // 10 bytes across the boundary of data pages 0 and 1.
    obj.Seek(P - 6);
    std::vector<uint8_t> got(10);
    obj.Read(got);
    std::vector<uint8_t> want(10);
    // The last 6 bytes of the first data page, then the first 4 of the second. The offsets are
    // widened to 64 bits before the multiplication.
    std::copy_n(o->image.begin() + uint64_t(placed.dataPages[0]) * P + P - 6, 6, want.begin());
    std::copy_n(o->image.begin() + uint64_t(placed.dataPages[1]) * P, 4, want.begin() + 6);
    EXPECT_EQ(got, want);
    EXPECT_EQ(obj.Position(), P + 4);
    // Seek to the end is allowed, one past it is not; a read past the end
    // fails and leaves the buffer untouched.
    EXPECT_NO_THROW(obj.Seek(obj.Length()));
    EXPECT_THROW(obj.Seek(obj.Length() + 1), EDB8Exception);
    obj.Seek(obj.Length() - 5);
    // The read asks for 10 bytes where 5 remain; the 0xAB filling would show a partial copy of
    // those 5.
    std::vector<uint8_t> buf(10, 0xAB);
    EXPECT_THROW(obj.Read(buf), std::exception);
    EXPECT_EQ(buf, std::vector<uint8_t>(10, 0xAB));
    EXPECT_EQ(t.RecordCount, 3001u);
}

TEST(ObjectStreams, OlderLayoutObjectOverSeveralAllocationTables) {
    // 1023 data pages fill one allocation table; more need a second one.
    fx::DbLayout db;
    fx::TableLayout t;
    t.name = "WIDE";
    t.fields = {{"F", "B", false, 4000}};
    // Each record takes 4001 bytes with its leading byte, so slot 0 and 1100 records make 4405101
    // bytes, or 1076 pages of 4096: past the 1023 of one allocation table.
    for (int k = 0; k < 1100; ++k) t.records.push_back({false, {fx::Raw(fx::Bytes(4000, uint8_t(k)))}, {}});
    db.tables.push_back(t);
    auto o = BuildAndOpen(db);
    const auto& placed = o->layout.tables[0].data;
    ASSERT_GE(placed.tablePages.size(), 2u);
    TObjectStream obj(o->manager->File(), o->manager->Tables()[0].DataPage);
    EXPECT_EQ(obj.Pages(), placed.dataPages);
    EXPECT_EQ(obj.AllocationPages(), placed.tablePages);
    EXPECT_EQ(o->manager->Tables()[0].RecordCount, 1101u);
}

TEST(ObjectStreams, NewerLayoutTwoLevelPageList) {
    // More than (P-24)/4 pages: the header lists map pages.
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.pageSize = 4096;
    fx::TableLayout t;
    t.name = "HUGE";
    t.fields = {{"F", "B", false, 4000}};
    // The same 1076 pages as 1100 records of 4001 bytes plus slot 0, against a limit of (4096 -
    // 24) / 4 = 1018 page numbers in the header.
    t.bulk = fx::BulkRecords{1100, 7, {}, {}};
    db.tables.push_back(t);
    auto o = BuildAndOpen(db);
    const auto& placed = o->layout.tables[0].data;
    ASSERT_FALSE(placed.tablePages.empty());
    TObjectStream obj(o->manager->File(), o->manager->Tables()[0].DataPage);
    EXPECT_EQ(obj.Pages(), placed.dataPages);
    EXPECT_GT(obj.Pages().size(), (4096u - 24) / 4);
    EXPECT_EQ(o->manager->Tables()[0].RecordCount, 1101u);
    // Whole division: 1100 / 7 = 157 deleted records, which the record count above still includes.
    EXPECT_EQ(o->manager->Tables()[0].DeletedCount, 1100u / 7);
}

TEST(ObjectStreams, RootLanguageFieldDependsOnVersion) {
    // The version goes into the built image, and the root must give the same language and the same
    // single table for both.
    for (auto version : {std::array<uint8_t, 4>{8, 0, 5, 0}, std::array<uint8_t, 4>{8, 2, 14, 0}}) {
        fx::DbLayout db;
        db.version = version;
        db.tables.push_back(SimpleTable("A", 1));
        auto o = BuildAndOpen(db);
        EXPECT_EQ(o->manager->Root()->Language(), "ru_RU");
        ASSERT_EQ(o->manager->Tables().Count(), 1u);
        EXPECT_EQ(o->manager->Tables()[0].Name, "A");
    }
}

TEST(Manager, HeaderAndRootFailures) {
    using TDamage = std::function<void(fx::Bytes&, const fx::DbPlacement&)>;
    struct Case {
        const char* what;
        TDamage damage;
        // True means that the header is accepted, not that Open succeeds: Open then throws while
        // reading the root. False means that Open returns false, and the error text is not looked
        // at.
        bool opens;
        const char* error;
    };
    // Page 2, where the root object starts, begins at byte 2 * 4096 = 8192. A cut at 8196 bytes
    // leaves two whole pages, the figure the message quotes.
    const Case cases[] = {
        {"lower-case signature", [](fx::Bytes& b, const fx::DbPlacement&) { b[0] = 'l'; }, false, nullptr},
        {"16 bytes only", [](fx::Bytes& b, const fx::DbPlacement&) { b.resize(16); }, false, nullptr},
        {"garbage on page 2",
         [](fx::Bytes& b, const fx::DbPlacement&) { std::fill(b.begin() + 8192, b.begin() + 8200, 'x'); }, true,
         "Файл \"image\": список таблиц не читается: Неверная сигнатура в заголовке страницы данных"},
        // A file cut short names itself and its page counts before the reason.
        {"file ends before page 2", [](fx::Bytes& b, const fx::DbPlacement&) { b.resize(8192 + 4); }, true,
         "Файл \"image\" обрезан: заголовок обещает 11 страниц, в файле 2; список таблиц не читается: "
         "Не удалось прочитать заданное кол-во байт"},
        // The root's allocation table names a content page past the file: the
        // read of its language fails as the database readers' error.
        {"root content page past the file",
         [](fx::Bytes& b, const fx::DbPlacement& l) {
             // Page 0x00FFFFFF would start near 64 GiB, far beyond this small image. The page
             // number is written past the first four bytes of the allocation page.
             const uint32_t far = 0x00FFFFFF;
             std::memcpy(&b[std::size_t(l.root.tablePages.at(0)) * 4096 + 4], &far, 4);
         },
         true, "Файл \"image\": список таблиц не читается: Не удалось прочитать заданное кол-во байт"},
        // An allocation page the header does not count.
        {"root allocation page past the page count",
         [](fx::Bytes& b, const fx::DbPlacement& l) {
             // Pages count from 0, so the page count itself is the first number out of range. It
             // replaces the first allocation page number, at byte 24 of the root's header page.
             const uint32_t far = l.pageCount;
             std::memcpy(&b[8192 + 24], &far, 4);
         },
         true, "Файл \"image\": список таблиц не читается: Попытка использовать неверное смещение в файле"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case keeps one damage from carrying over into the next.
        fx::DbLayout db;
        db.tables.push_back(SimpleTable("A", 1));
        fx::DbPlacement layout;
        fx::Bytes image = fx::BuildImage(db, &layout);
        c.damage(image, layout);
        auto o = OpenImage(std::move(image), layout);
        if (!c.opens) {
            EXPECT_FALSE(o->manager->Open());
            continue;
        }
        // The catch is spelled out because the exact message is compared, not just the exception
        // type.
        try {
            o->manager->Open();
            ADD_FAILURE() << "no error";
        } catch (const EDB8Exception& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(Manager, NewerLayoutHeaderWithBadPageSizeIsABadHeader) {
    // Zero, a size below 4096, a multiple of 4096 that is no power of two (3 * 4096), and twice
    // 65536. Open must answer false for them and not throw.
    for (uint32_t ps : {0u, 2048u, 12288u, 131072u}) {
        fx::DbLayout db;
        db.layout = fx::Layout::Newer;
        db.tables.push_back(SimpleTable("A", 1));
        fx::DbPlacement layout;
        fx::Bytes image = fx::BuildImage(db, &layout);
        // The page size is the four bytes at offset 20 of the file header.
        std::memcpy(&image[20], &ps, 4);
        auto o = OpenImage(std::move(image), layout);
        EXPECT_FALSE(o->manager->Open()) << ps;
    }
}

TEST(Manager, EmptyRootListAndUnreadableDescription) {
    fx::DbLayout empty;
    auto o = BuildAndOpen(empty);
    EXPECT_EQ(o->manager->Tables().Count(), 0u);
    EXPECT_TRUE(o->progress.empty());

    fx::DbLayout db;
    db.tables.push_back(SimpleTable("A", 1));
    db.tables.push_back(SimpleTable("B", 1));
    fx::DbPlacement layout;
    fx::Bytes image = fx::BuildImage(db, &layout);
    const uint32_t d = layout.tables[0].description.headerPage;
    image[uint64_t(d) * 4096] = 'X'; // the description object loses its signature
    auto p = OpenImage(std::move(image), layout);
    // One unreadable description does not fail Open: the table stays in the list with its Error
    // set, and the next one is read as usual.
    ASSERT_TRUE(p->manager->Open());
    ASSERT_EQ(p->manager->Tables().Count(), 2u);
    EXPECT_EQ(p->progress[0], ":0/1"); // the failed table's progress call carries an empty name
    EXPECT_EQ(p->manager->Tables()[0].Error,
              "Ошибка создания таблицы [" + std::to_string(d) + "] : Неверная сигнатура в заголовке страницы данных");
    EXPECT_EQ(p->manager->Tables()[1].Name, "B");
}

TEST(ObjectStreams, NewerLayoutRootChainsThatLoop) {
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.tables.push_back(SimpleTable("A", 1));
    db.tables.push_back(SimpleTable("B", 1));
    fx::DbPlacement layout;
    const fx::Bytes image = fx::BuildImage(db, &layout);
    const uint32_t P = layout.pageSize;
    // Finds a chunk of the root object in the file. Its offset within the object, chunk * 256,
    // picks the data page by division and the place in it by remainder: with 4096-byte pages chunk
    // 17 is at 4352, so page 1, byte 256. Page sizes are multiples of 256, so a chunk does not
    // straddle two pages.
    auto chunkAt = [&](uint32_t chunk) {
        const uint64_t off = uint64_t(chunk) * 256;
        return uint64_t(layout.root.dataPages[off / P]) * P + off % P;
    };
    // A description chain whose last chunk points back at its first: that
    // table fails, the other one stands.
    {
        fx::Bytes damaged = image;
        const auto& chain = layout.tables[0].descriptionChunks;
        const uint32_t first = chain.front();
        // A chunk starts with the number of the next one in four bytes, then a two-byte data
        // length, then up to 250 bytes of data. The link is redirected here and the length set to
        // a full 250, low byte first.
        std::memcpy(&damaged[chunkAt(chain.back())], &first, 4);
        damaged[chunkAt(chain.back()) + 4] = 250;
        damaged[chunkAt(chain.back()) + 5] = 0;
        auto o = OpenImage(std::move(damaged), layout);
        ASSERT_TRUE(o->manager->Open());
        EXPECT_NE(o->manager->Tables()[0].Error.find("зациклена"), std::string::npos) << o->manager->Tables()[0].Error;
        EXPECT_EQ(o->manager->Tables()[1].Name, "B");
    }
    // The root list itself looping: the root cannot be read.
    {
        fx::Bytes damaged = image;
        const uint32_t one = 1;
        std::memcpy(&damaged[chunkAt(layout.rootListChunks.back())], &one, 4);
        // The low byte is enough: a valid length is at most 250, so the high byte is already 0.
        damaged[chunkAt(layout.rootListChunks.back()) + 4] = 250;
        auto o = OpenImage(std::move(damaged), layout);
        // Without the root list there are no tables to report an error on, so here Open itself
        // throws.
        EXPECT_THROW(o->manager->Open(), EDB8Exception);
    }
}

// A blob chunk whose data length claims more than the 250 bytes a chunk holds
// is named by its own message and chunk number, not taken as a short read.
TEST_P(Layouts, BlobChunkLongerThanItsDataIsNamed) {
    fx::DbLayout db;
    db.layout = GetParam().layout;
    db.pageSize = GetParam().pageSize;
    fx::TableLayout t;
    t.name = "T";
    t.fields = {{"V", "I", false, 0}};
    t.records.push_back({false, {fx::Blob(fx::Bytes(600, 7))}, {}});
    db.tables.push_back(t);
    fx::DbPlacement layout;
    fx::Bytes image = fx::BuildImage(db, &layout);
    const auto& tp = layout.tables[0];
    ASSERT_EQ(tp.blobs.size(), 1u);
    const fx::BlobPlacement blob = tp.blobs[0];
    // 600 bytes split as 250 + 250 + 100; the middle chunk is the one damaged below.
    ASSERT_EQ(blob.chunks.size(), 3u);
    const uint32_t bad = blob.chunks[1];
    const uint64_t at = uint64_t(bad) * 256;
    const uint32_t pageSize = GetParam().pageSize;
    // The same step from chunk number to file offset as for root chunks, but through the blob
    // object's pages; the final 4 skips the link to the next chunk. The 251 written there is one
    // more than a chunk can hold.
    const uint64_t pos = uint64_t(tp.blob.dataPages.at(at / pageSize)) * pageSize + at % pageSize + 4;
    image[pos] = 251; // little-endian data length of the chunk
    image[pos + 1] = 0;

    // The layout is moved away here, so the reference tp must not be used after this line; blob
    // and bad are copies and stay valid.
    auto o = OpenImage(std::move(image), std::move(layout));
    // Opening succeeds despite the damage; the error comes when the blob is read.
    ASSERT_TRUE(o->manager->Open());
    const TV8Table& table = o->manager->Tables()[0];
    const TObjectStream object(o->manager->File(), table.BlobPage);
    try {
        ReadBlob(object, blob.firstChunk, blob.length);
        FAIL() << "no error";
    } catch (const EDB8Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Неверная длина данных в блоке блоба [" + std::to_string(bad) + "]");
    }
}
