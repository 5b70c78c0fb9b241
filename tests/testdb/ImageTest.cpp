// Whole images: header page, page 1, root object, objects and their page
// lists, checked through an independent reader and by accounting for pages.
#include "testdb/DbWriter.h"
#include "tests/testdb/MiniReader.h"
#include "tests/testdb/TestUtil.h"

#include <gtest/gtest.h>

#include <set>

namespace morvane::fixtures {
namespace {

using test::MiniReader;
using test::U32;

// One parameter set of the ImageGeometry suite. The name becomes part of the test name, so it must
// be unique and use only letters, digits and underscores.
struct Geometry {
    const char* name;
    Layout layout;
    uint32_t pageSize;
    std::array<uint8_t, 4> version;
};

const Geometry kGeometries[] = {
    {"older_8_2_14", Layout::Older, 4096, {8, 2, 14, 0}}, {"older_8_0_5_0", Layout::Older, 4096, {8, 0, 5, 0}},
    {"older_8_2_0", Layout::Older, 4096, {8, 2, 0, 0}},   {"newer_4096", Layout::Newer, 4096, {8, 3, 8, 0}},
    {"newer_8192", Layout::Newer, 8192, {8, 3, 8, 0}},    {"newer_16384", Layout::Newer, 16384, {8, 3, 8, 0}},
    {"newer_32768", Layout::Newer, 32768, {8, 3, 8, 0}},  {"newer_65536", Layout::Newer, 65536, {8, 3, 8, 0}},
};

// Builds the image description shared by the ImageGeometry tests. They address the tables by
// position: 0 has records and blobs, 1 has neither blob nor index, and 2 has an index but no
// records. Reordering the tables breaks those checks.
DbLayout SampleDb(const Geometry& g) {
    DbLayout db;
    db.layout = g.layout;
    db.pageSize = g.pageSize;
    db.version = g.version;
    db.language = "ru_RU";
    // Three pages are free, and two stale numbers follow them on the list page;
    // HeaderPageAndPageOne looks for exactly this.
    db.freePages = {3, false, 2};

    TableLayout config = test::ConfigLikeTable();
    config.freeChunks = 2;
    // The last number in each record equals the byte length of its blob: 600 here, then 5 for
    // "stale" and 3 for "xyz". Change both together.
    config.records.push_back({false, {Text("root"), {}, {}, Num(0), Num(600), Blob(Bytes(600, 0xAB))}, {}});
    config.records.push_back({true, {Text("old"), {}, {}, Num(0), Num(5), Blob("stale")}, {}});
    config.records.push_back({false, {Text("Справочник"), {}, {}, Num(0), Num(3), Blob("xyz")}, {}});
    db.tables.push_back(config);

    TableLayout version;
    version.name = "IBVERSION";
    version.fields = {{"IBVERSION", "N", false, 10, 0, true}, {"PLATFORMVERSIONREQ", "N", false, 10, 0, true}};
    version.records.push_back({false, {Num(1), Num(80314)}, {}});
    db.tables.push_back(version);

    TableLayout empty;
    empty.name = "_REFERENCE15";
    empty.fields = {{"_IDRREF", "B", false, 16, 0, true}, {"_VERSION", "RV", false, 0, 0, true}};
    empty.indexes = {{"_BYID", true, {{"_IDRREF", 16}}}};
    empty.recordLock = true;
    db.tables.push_back(empty);
    return db;
}

class ImageGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(ImageGeometry, HeaderPageAndPageOne) {
    const Geometry& g = GetParam();
    DbPlacement where;
    const Bytes img = BuildImage(SampleDb(g), &where);
    ASSERT_EQ(img.size() % g.pageSize, 0u);
    EXPECT_EQ(std::string(img.begin(), img.begin() + 8), "1CDBMSV8");
    EXPECT_EQ((std::array<uint8_t, 4>{img[8], img[9], img[10], img[11]}), g.version);
    // The product is taken in 64 bits. The page count in the header must account for the whole
    // file, with no partial page at the end.
    EXPECT_EQ(uint64_t(U32(&img[12])) * g.pageSize, img.size());
    EXPECT_EQ(U32(&img[12]), where.pageCount);
    EXPECT_EQ(U32(&img[16]), 1u);
    // Only the newer layout stores its page size here; the older one leaves 0, and its pages are
    // 4096 bytes.
    EXPECT_EQ(U32(&img[20]), g.layout == Layout::Newer ? g.pageSize : 0u);

    const uint8_t* p1 = &img[g.pageSize];
    ASSERT_EQ(where.freeListPages.size(), 1u);
    // Page 1 describes the free pages. The older layout has the count at offset 8 and the list
    // page numbers from 24; the newer one has them at 4 and 12. The zero after the single number
    // ends the list.
    if (g.layout == Layout::Older) {
        EXPECT_EQ(std::string(p1, p1 + 8), "1CDBOBV8");
        EXPECT_EQ(U32(p1 + 8), 3u);
        EXPECT_EQ(U32(p1 + 24), where.freeListPages[0]);
        EXPECT_EQ(U32(p1 + 28), 0u);
    } else {
        EXPECT_EQ(test::Hex({p1, 4}), "1cff0000");
        EXPECT_EQ(U32(p1 + 4), 3u);
        EXPECT_EQ(U32(p1 + 12), where.freeListPages[0]);
        EXPECT_EQ(U32(p1 + 16), 0u);
    }
    // The list page: three valid numbers, then the two stale ones.
    const uint8_t* list = &img[uint64_t(where.freeListPages[0]) * g.pageSize];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(U32(list + 4 * k), where.freePages[k]);
    // The three valid numbers take offsets 0 to 11, so the stale ones sit at 12 and 16. Being
    // nonzero, they would be taken for free pages by a reader that stops at the first zero instead
    // of using the count from page 1.
    EXPECT_NE(U32(list + 12), 0u);
    EXPECT_NE(U32(list + 16), 0u);
    EXPECT_EQ(U32(list + 20), 0u);
}

TEST_P(ImageGeometry, EveryPageIsClaimedOnce) {
    const Geometry& g = GetParam();
    DbPlacement where;
    const Bytes img = BuildImage(SampleDb(g), &where);
    MiniReader r(img);
    const auto owner = test::ClaimPages(r);
    // The map has one owner per claimed page, so equal sizes mean that every page of the image
    // belongs to something.
    EXPECT_EQ(owner.size(), r.PageCount()); // no orphan pages
    for (uint32_t p : where.freePages) EXPECT_EQ(owner.at(p), "free");
    EXPECT_EQ(owner.at(where.tables[0].blob.headerPage), "CONFIG/blob");
    EXPECT_EQ(owner.at(where.tables[2].index.headerPage), "_REFERENCE15/index");
}

TEST_P(ImageGeometry, RootListsTheDescriptions) {
    const Geometry& g = GetParam();
    DbPlacement where;
    const Bytes img = BuildImage(SampleDb(g), &where);
    MiniReader r(img);
    EXPECT_EQ(r.Language(), "ru_RU");
    const auto entries = r.RootEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // In the older layout a root entry is the header page of a separate description object. In
        // the newer layout it is the number of the first chunk of a chain inside the root object.
        EXPECT_EQ(entries[i], g.layout == Layout::Older ? where.tables[i].description.headerPage
                                                        : where.tables[i].descriptionChunk);
        EXPECT_EQ(r.Description(i), where.tables[i].descriptionText);
        const auto files = test::FilesOf(r.Description(i));
        // The description text names the header pages in the order data, blob, index, and 0 stands
        // for an absent object.
        EXPECT_EQ(files[0], where.tables[i].data.headerPage);
        EXPECT_EQ(files[1], where.tables[i].blob.headerPage);
        EXPECT_EQ(files[2], where.tables[i].index.headerPage);
    }
    // IBVERSION has no blob field and no index: both absent, as the platform writes it.
    EXPECT_EQ(test::FilesOf(r.Description(1))[1], 0u);
    EXPECT_EQ(test::FilesOf(r.Description(1))[2], 0u);

    const auto root = r.ObjectBytes(2);
    if (g.layout == Layout::Older) {
        const std::size_t lang = g.version[1] == 0 ? 8 : 32; // 8.0.5.0 keeps an 8-byte field
        // The older root object is the language field, a 4-byte count and one 4-byte entry per
        // table. Three tables give 32 + 4 + 12 = 48 bytes, or 24 with the 8-byte field.
        ASSERT_EQ(root.size(), lang + 4 + 12);
        EXPECT_EQ(U32(&root[lang]), 3u);
    } else {
        EXPECT_EQ(root.size() % 256, 0u);
        EXPECT_EQ(U32(&root[0]), 0u); // no free root chunks
        // Chunk 0 holds no text, so the rest of its 256 bytes must stay zero and the chains begin
        // at chunk 1.
        EXPECT_TRUE(std::all_of(root.begin() + 4, root.begin() + 256, [](uint8_t b) { return b == 0; }));
        // Used chains cover chunks 1..last exactly; each but the last chunk is full.
        std::set<uint32_t> seen;
        // Collects the chunks of one chain. The insert fails when a chunk was already taken, which
        // catches two chains sharing a chunk.
        auto take = [&](uint32_t first) {
            const auto c = MiniReader::ReadChain(root, first);
            for (std::size_t j = 0; j < c.chunks.size(); ++j) {
                EXPECT_TRUE(seen.insert(c.chunks[j]).second);
                if (j + 1 < c.chunks.size()) {
                    // The 16-bit number at offset 4 is the used length. A 256-byte chunk has a
                    // 6-byte head, so 250 means full.
                    EXPECT_EQ(test::U16(&root[c.chunks[j] * 256 + 4]), 250);
                }
            }
        };
        // The chain at chunk 1 holds the language and the table list; the entries then lead to one
        // description chain each.
        take(1);
        for (uint32_t e : entries) take(e);
        // Leaves out chunk 0: a root of 2560 bytes has ten chunks, of which nine must be in
        // chains. Together with the failed-insert check this rules out both gaps and overlaps.
        EXPECT_EQ(seen.size(), root.size() / 256 - 1);
    }
}

TEST_P(ImageGeometry, ObjectHeadersAndDataPages) {
    const Geometry& g = GetParam();
    DbPlacement where;
    const Bytes img = BuildImage(SampleDb(g), &where);
    MiniReader r(img);
    const TablePlacement& config = where.tables[0];
    const uint8_t* h = &img[uint64_t(config.data.headerPage) * g.pageSize];
    const auto obj = r.Object(config.data.headerPage);
    EXPECT_EQ(obj.pages, config.data.dataPages);
    // Four record lengths: the three records added in SampleDb and one slot more. The record
    // marked true also keeps its slot.
    EXPECT_EQ(obj.length, 4 * uint64_t(config.recordLength));
    if (g.layout == Layout::Older) {
        EXPECT_EQ(std::string(h, h + 8), "1CDBOBV8");
        EXPECT_EQ(U32(h + 8), obj.length);
        EXPECT_EQ(obj.listPages, config.data.tablePages);
        ASSERT_EQ(obj.listPages.size(), 1u);
    } else {
        EXPECT_EQ(test::Hex({h, 4}), "1cfd0000");
        EXPECT_EQ(test::U64(h + 16), obj.length);
        // The page numbers start at offset 24, so this reads the entry just behind the last one in
        // use.
        EXPECT_EQ(U32(h + 24 + 4 * obj.pages.size()), 0u); // zeros after the list
    }
    // The empty data object of _REFERENCE15 lists no page at all.
    const auto empty = r.Object(where.tables[2].data.headerPage);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_TRUE(empty.pages.empty());
    EXPECT_TRUE(empty.listPages.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImageGeometry, ::testing::ValuesIn(kGeometries),
                         [](const auto& info) { return std::string(info.param.name); });

// An older-layout object of 1030 pages needs two allocation tables (1023 + 7);
// a newer-layout object beyond (P - 24) / 4 pages switches to map pages.
TEST(LargeObjects, SeveralAllocationTablesAndMapPages) {
    struct Case {
        Layout layout;
        uint32_t pageSize;
        uint64_t pages;
        std::size_t tablePages;
    };
    // The counts sit on both sides of each boundary. With 4096-byte pages a newer header has room
    // for (4096 - 24) / 4 = 1018 numbers, so 1019 pages need a map page. One map page holds 1024
    // numbers, so 1025 pages need two.
    const Case cases[] = {
        {Layout::Older, 4096, 1023, 1}, {Layout::Older, 4096, 1030, 2},     {Layout::Newer, 4096, 1018, 0},
        {Layout::Newer, 4096, 1019, 1}, {Layout::Newer, 4096, 1024 + 1, 2},
    };
    for (const auto& c : cases) {
        DbLayout db;
        db.layout = c.layout;
        db.pageSize = c.pageSize;
        TableLayout t;
        t.name = "BIG";
        t.fields = {{"V", "B", false, 7, 0, true}}; // 8-byte slots
        // The object has one slot more than the bulk records, hence the - 1. For 1023 pages this
        // asks for 523775 records; 523776 slots of 8 bytes are exactly 1023 * 4096 bytes, so the
        // page count is hit without a partial page.
        t.bulk = BulkRecords{c.pages * c.pageSize / 8 - 1, 0, {}, {}};
        db.tables.push_back(t);
        DbPlacement where;
        const Bytes img = BuildImage(db, &where);
        MiniReader r(img);
        const auto& data = where.tables[0].data;
        const auto obj = r.Object(data.headerPage);
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        EXPECT_EQ(obj.pages.size(), c.pages);
        EXPECT_EQ(data.tablePages.size(), c.tablePages);
        EXPECT_EQ(obj.listPages.size(), c.tablePages);
        // Only newer objects with map pages have level 1. For older objects the reader leaves the
        // level at 0, even when there are two allocation tables.
        EXPECT_EQ(obj.level, c.layout == Layout::Newer && c.tablePages ? 1 : 0);
        if (c.layout == Layout::Older && c.tablePages == 2) {
            // Each allocation table begins with the number of entries it holds itself, not the
            // total of the object.
            EXPECT_EQ(U32(&img[uint64_t(data.tablePages[0]) * 4096]), 1023u);
            EXPECT_EQ(U32(&img[uint64_t(data.tablePages[1]) * 4096]), 7u);
        }
        // Slot k holds k after its state byte: check the last slot through the page list.
        const auto bytes = r.ObjectBytes(data.headerPage);
        const uint64_t last = bytes.size() / 8 - 1;
        EXPECT_EQ(bytes[last * 8], 0);
        // Only seven bytes are copied, so the eighth has to be zero beforehand. Reading the number
        // this way relies on a little-endian host.
        uint64_t v = 0;
        std::memcpy(&v, &bytes[last * 8 + 1], 7);
        EXPECT_EQ(v, last);
        EXPECT_EQ(test::ClaimPages(r).size(), r.PageCount());
    }
}

TEST(LargeObjects, FreePagesOverSeveralListPages) {
    for (Layout layout : {Layout::Older, Layout::Newer}) {
        DbLayout db;
        db.layout = layout;
        db.pageSize = 4096;
        // A 4096-byte list page holds 1024 numbers, so ten more force a second list page.
        db.freePages.count = 1024 + 10;
        DbPlacement where;
        const Bytes img = BuildImage(db, &where);
        MiniReader r(img);
        EXPECT_EQ(r.FreeListPages().size(), 2u);
        // Compares the order as well as the numbers, so the list pages must be followed in
        // sequence.
        EXPECT_EQ(r.FreePages(), where.freePages);
        EXPECT_EQ(r.FreePages().size(), 1034u);
        EXPECT_EQ(test::ClaimPages(r).size(), r.PageCount());
    }
}

TEST(FreePages, ListPageWithoutEntriesAndNone) {
    for (Layout layout : {Layout::Older, Layout::Newer}) {
        DbLayout db;
        db.layout = layout;
        db.freePages.listPage = true;
        DbPlacement where;
        Bytes img = BuildImage(db, &where);
        MiniReader r(img);
        EXPECT_EQ(r.FreeListPages().size(), 1u);
        EXPECT_TRUE(r.FreePages().empty());

        db.freePages.listPage = false;
        img = BuildImage(db, &where);
        // The first reader looks at the bytes of the earlier image, which the assignment above has
        // replaced. The new image needs a reader of its own.
        MiniReader none(img);
        EXPECT_TRUE(none.FreeListPages().empty());
        EXPECT_EQ(test::ClaimPages(none).size(), none.PageCount());
    }
}

TEST(ScatteredPages, ObjectPagesAreNeverNeighbours) {
    for (Layout layout : {Layout::Older, Layout::Newer}) {
        DbLayout db;
        db.layout = layout;
        db.scatterPages = true;
        TableLayout t;
        t.name = "T";
        t.fields = {{"V", "B", false, 99, 0, true}};
        t.bulk = BulkRecords{200, 0, {}, {}};
        db.tables.push_back(t);
        DbPlacement where;
        const Bytes img = BuildImage(db, &where);
        MiniReader r(img);
        const auto pages = r.Object(where.tables[0].data.headerPage).pages;
        ASSERT_GE(pages.size(), 3u);
        // Page numbers fall by one from each page of the object to the next, such as 12, 11, 10.
        // Code that reads forward from the first page instead of following the list therefore gets
        // the wrong bytes.
        for (std::size_t k = 1; k < pages.size(); ++k) EXPECT_EQ(pages[k] + 1, pages[k - 1]);
        const auto bytes = r.ObjectBytes(where.tables[0].data.headerPage);
        uint64_t v = 0;
        // A slot is the state byte plus 99 bytes, so slot 150 starts at 15000 and its number at
        // 15001. That lies in the object's fourth page, and the value is right only if the pages
        // were joined in list order.
        std::memcpy(&v, &bytes[150 * 100 + 1], 8);
        EXPECT_EQ(v, 150u);
    }
}

TEST(Errors, RejectedDescriptions) {
    DbLayout db;
    db.layout = Layout::Newer;
    // 12288 is a multiple of 4096 but not a power of two.
    db.pageSize = 12288;
    EXPECT_THROW(BuildImage(db), std::invalid_argument);

    // One table is reused, and each step replaces its only record, so the previous wrong value
    // cannot cause the next exception.
    DbLayout rec;
    TableLayout t;
    t.name = "T";
    t.fields = {{"S", "NVC", false, 3, 0, true}, {"N", "N", false, 2, 0, true}};
    t.records.push_back({false, {Text("abcd")}, {}});
    rec.tables = {t};
    EXPECT_THROW(BuildImage(rec), std::invalid_argument); // text longer than the field
    rec.tables[0].records[0] = {false, {Text("abc"), Num(100)}, {}};
    EXPECT_THROW(BuildImage(rec), std::invalid_argument); // more digits than N(2)
    rec.tables[0].records[0] = {false, {Text("abc"), Num(1), Num(2)}, {}};
    EXPECT_THROW(BuildImage(rec), std::invalid_argument); // more values than fields
    rec.tables[0].records[0] = {false, {Blob("x")}, {}};
    EXPECT_THROW(BuildImage(rec), std::invalid_argument); // blob without a blob object
    // C3 opens a two-byte UTF-8 sequence, but no second byte follows.
    rec.tables[0].records[0] = {false, {Text("\xC3")}, {}};
    EXPECT_THROW(BuildImage(rec), std::invalid_argument); // malformed UTF-8
    // The malformed record has to go first, or it could raise the expected exception in place of
    // the missing data object.
    rec.tables[0].records.clear();
    rec.tables[0].data = Presence::Absent;
    rec.tables[0].rawData = Bytes{1, 2};
    EXPECT_THROW(BuildImage(rec), std::invalid_argument); // records without a data object
}

} // namespace
} // namespace morvane::fixtures
