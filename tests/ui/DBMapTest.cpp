// The page map's builder: every page classified for both layouts, damage
// handled page by page, and little memory per page.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "analysis/Analysis.h"
#include "analysis/map/DBMap.h"
#include "lowlevel/ObjectStream.h"
#include "lowlevel/FreePages.h"
#include "analysis/map/MapColours.h"
#include "tests/ui/UiFixtures.h"

namespace morvane {
namespace {

using namespace uitest;

std::shared_ptr<TByteSource> Memory(const fx::Bytes& b) { return std::make_shared<TMemorySource>(b); }

struct TExpected {
    std::string Data;
    uint8_t Kind;
    uint8_t Status;
};

// Expected entry of every page from where the writer put things.
std::map<uint32_t, TExpected> ExpectedPages(const fx::DbPlacement& l) {
    std::map<uint32_t, TExpected> e;
    e[0] = {"Header", pkNone, psUsed};
    e[1] = {"Free blocks", pkService, psUsed};
    e[2] = {"Directory", pkService, psUsed};
    const bool newer = l.layout == fx::Layout::Newer;
    // Free pages keep the empty status and say what they are; the list pages
    // that name them are bookkeeping, as page 1 is.
    for (uint32_t p : l.freePages) e[p] = {"Свободная страница", pkNone, psEmpty};
    for (uint32_t p : l.freeListPages) e[p] = {"Free blocks", pkService, psUsed};
    // The whole root object is the directory, in both layouts.
    for (uint32_t p : l.root.tablePages) e[p] = {"Directory", pkService, psUsed};
    for (uint32_t p : l.root.dataPages) e[p] = {"Directory", pkService, psUsed};
    // Every table object's header page and allocation or map pages are
    // bookkeeping of their own kind, never empty.
    auto object = [&](const fx::ObjectPlacement& o, const std::string& what, uint8_t kind) {
        if (o.headerPage == 0) return;
        const TExpected head{what + ": заголовок или таблица размещения объекта", pkObjectHeader, psUsed};
        e[o.headerPage] = head;
        for (uint32_t p : o.tablePages) e[p] = head;
        for (uint32_t p : o.dataPages) e[p] = {what, kind, psUsed};
    };
    for (const auto& t : l.tables) {
        if (!newer) object(t.description, t.name, pkService);
        object(t.data, t.name + " данные", pkData);
        object(t.index, t.name + " индексы", pkIndex);
        object(t.blob, t.name + " блобы", pkBlob);
    }
    return e;
}

void ExpectPages(const TDBMap& map, const std::map<uint32_t, TExpected>& expected) {
    for (std::size_t i = 0; i < map.PageCountOf(); ++i) {
        const TPageInfo got = map.Entries()[i];
        auto it = expected.find(uint32_t(i));
        const TExpected want = it == expected.end() ? TExpected{"", pkNone, psEmpty} : it->second;
        EXPECT_EQ(std::string(got.Data), want.Data) << "page " << i;
        EXPECT_EQ(got.Kind, want.Kind) << "page " << i;
        EXPECT_EQ(got.Status, want.Status) << "page " << i;
    }
}

// Patches a little-endian word of an image.
void Put32(fx::Bytes& b, std::size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

class MapLayouts : public ::testing::TestWithParam<fx::Layout> {};

TEST_P(MapLayouts, EveryPageIsClassifiedByWhatHoldsIt) {
    fx::DbLayout dbDesc = SampleDb(GetParam());
    dbDesc.scatterPages = true; // object pages out of order: marks follow the page lists
    fx::DbPlacement layout;
    const fx::Bytes image = fx::BuildImage(dbDesc, &layout);
    TDBMap map(Memory(image), "sample.1CD");
    map.Build();
    ASSERT_EQ(map.PageSize(), layout.pageSize);
    ASSERT_EQ(map.PageCountOf(), layout.pageCount);
    ExpectPages(map, ExpectedPages(layout));
    // The free pages the writer listed stay empty, in the empty colour.
    ASSERT_FALSE(layout.freePages.empty());
    ASSERT_FALSE(layout.freeListPages.empty());
    for (uint32_t p : layout.freePages) {
        EXPECT_EQ(map.Entries()[p].Status, psEmpty) << p;
        EXPECT_EQ(MapColourOf(map.Entries()[p].Kind, map.Entries()[p].Status), TMapColour::Empty) << p;
    }
}

// Page 1's list as the writer can damage it: only what the list validly
// names is free, and the tables are marked whatever the list holds.
TEST_P(MapLayouts, FreeListLimitsAndDamage) {
    struct Case {
        const char* what;
        uint32_t count;
        bool listPage;
        uint32_t stale;
        bool breakList;  // the list page named beyond the file
        bool breakPage1; // page 1 loses its signature
    };
    const Case cases[] = {
        {"stale entries after F are not free", 2, false, 5, false, false},
        {"a list page with F = 0 names nothing", 0, true, 0, false, false},
        {"a list page beyond the file", 3, false, 0, true, false},
        {"page 1 without its signature", 3, false, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx::DbLayout dbDesc = SampleDb(GetParam());
        dbDesc.freePages = {c.count, c.listPage, c.stale};
        fx::DbPlacement l;
        fx::Bytes image = fx::BuildImage(dbDesc, &l);
        ASSERT_EQ(l.freePages.size(), c.count);
        ASSERT_EQ(l.freeListPages.size(), 1u);
        auto expected = ExpectedPages(l);
        const std::size_t listAt = std::size_t(l.pageSize) + (GetParam() == fx::Layout::Newer ? 12 : 24);
        if (c.breakList) {
            Put32(image, listAt, l.pageCount + 100);
            for (uint32_t p : l.freePages) expected.erase(p);
            expected.erase(l.freeListPages[0]);
        }
        if (c.breakPage1) {
            image[l.pageSize] ^= 0xFF;
            for (uint32_t p : l.freePages) expected.erase(p);
            expected.erase(l.freeListPages[0]);
        }
        TDBMap map(Memory(image), "x.1CD");
        map.Build();
        ExpectPages(map, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, MapLayouts, ::testing::Values(fx::Layout::Older, fx::Layout::Newer),
                         [](const auto& info) { return info.param == fx::Layout::Older ? "Older" : "Newer"; });

TEST(MapBuild, LargeObjectsWithMapPagesMarkOnlyTheirDataPages) {
    // 8.3.8 objects beyond one header page list their data through map pages.
    fx::DbLayout dbDesc;
    dbDesc.layout = fx::Layout::Newer;
    dbDesc.pageSize = 4096;
    fx::TableLayout big = NamedTable("_InfoRg7", 0, 0, false, false);
    big.bulk.emplace();
    big.bulk->count = 40000;
    dbDesc.tables = {big};
    fx::DbPlacement layout;
    const fx::Bytes image = fx::BuildImage(dbDesc, &layout);
    ASSERT_FALSE(layout.tables[0].data.tablePages.empty());
    TDBMap map(Memory(image), "big.1CD");
    map.Build();
    ExpectPages(map, ExpectedPages(layout));
}

TEST(MapBuild, HeaderPageCountOtherThanTheFileSizeMarksTheHeaderAsErrors) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        fx::DbPlacement l;
        fx::Bytes image = fx::BuildImage(SampleDb(layout), &l);
        Put32(image, 12, l.pageCount + 1);
        TDBMap map(Memory(image), "x.1CD");
        map.Build();
        EXPECT_EQ(map.Entries()[0].Status, psErrors);
        EXPECT_EQ(MapColourOf(map.Entries()[0].Kind, map.Entries()[0].Status), TMapColour::Errors);
        // The rest is built as usual.
        auto expected = ExpectedPages(l);
        expected[0].Status = psErrors;
        ExpectPages(map, expected);
    }
}

TEST(MapBuild, BadFilesMarkPageZeroOnly) {
    const fx::Bytes good = fx::BuildImage(SampleDb(fx::Layout::Older));
    struct Case {
        const char* what;
        fx::Bytes image;
        std::size_t entries;
        uint8_t headerStatus;
    };
    fx::Bytes badSignature = good;
    badSignature[0] = 'X';
    fx::Bytes ragged = good;
    ragged.resize(good.size() + 100);
    const Case cases[] = {
        {"signature", badSignature, good.size() / 4096, psErrors},
        // The header reads and its count is the whole pages, but the file has
        // a tail: the header itself is fine, nothing else is read.
        {"size not whole pages", ragged, good.size() / 4096, psUsed},
        {"zero bytes", fx::Bytes(3 * 4096, 0), 3, psErrors},
    };
    for (const Case& c : cases) {
        TDBMap map(Memory(c.image), "x.1CD");
        map.Build();
        ASSERT_EQ(map.PageCountOf(), c.entries) << c.what;
        EXPECT_EQ(map.Entries()[0].Status, c.headerStatus) << c.what;
        EXPECT_EQ(std::string(map.Entries()[0].Data), "Header") << c.what;
        for (std::size_t i = 1; i < map.PageCountOf(); ++i) ASSERT_EQ(map.Entries()[i].Status, psEmpty) << c.what << i;
    }
}

TEST(MapBuild, FilesTooShortForTheFixedPagesDropTheirMarks) {
    const fx::Bytes good = fx::BuildImage(SampleDb(fx::Layout::Older));
    // Shorter than one page: no entries at all.
    TDBMap none(Memory(fx::Bytes(good.begin(), good.begin() + 100)), "x.1CD");
    none.Build();
    EXPECT_EQ(none.PageCountOf(), 0u);
    // One page with a header claiming more: page 0 only, nothing beyond.
    TDBMap one(Memory(fx::Bytes(good.begin(), good.begin() + 4096)), "x.1CD");
    one.Build();
    ASSERT_EQ(one.PageCountOf(), 1u);
    EXPECT_EQ(one.Entries()[0].Status, psErrors);
}

TEST(MapBuild, DamagedRootKeepsTheFixedPagesOnly) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        fx::DbPlacement l;
        fx::Bytes image = fx::BuildImage(SampleDb(layout), &l);
        image[std::size_t(2) * l.pageSize] ^= 0xFF; // root signature
        TDBMap map(Memory(image), "x.1CD");
        map.Build();
        EXPECT_EQ(std::string(map.Entries()[0].Data), "Header");
        EXPECT_EQ(map.Entries()[0].Status, psUsed);
        EXPECT_EQ(std::string(map.Entries()[1].Data), "Free blocks");
        // Page 1's list does not depend on the root: its pages are marked.
        std::set<uint32_t> listed(l.freeListPages.begin(), l.freeListPages.end());
        listed.insert(l.freePages.begin(), l.freePages.end());
        for (uint32_t p : l.freeListPages) EXPECT_EQ(std::string(map.Entries()[p].Data), "Free blocks") << p;
        for (uint32_t p : l.freePages) EXPECT_EQ(std::string(map.Entries()[p].Data), "Свободная страница") << p;
        for (std::size_t i = 2; i < map.PageCountOf(); ++i) {
            if (listed.count(uint32_t(i))) continue;
            ASSERT_EQ(map.Entries()[i].Status, psEmpty) << i;
            ASSERT_EQ(std::string(map.Entries()[i].Data), "") << i;
        }
    }
}

TEST(MapBuild, DamagedObjectSkipsTheRestOfItsTableOnly) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        fx::DbPlacement l;
        fx::Bytes image = fx::BuildImage(SampleDb(layout), &l);
        // _Reference10's index object loses its signature: none of its pages
        // is marked; its data and blob pages are, and so are the next tables.
        const auto& t = l.tables[0];
        ASSERT_NE(t.index.headerPage, 0u);
        image[std::size_t(t.index.headerPage) * l.pageSize] ^= 0xFF;
        TDBMap map(Memory(image), "x.1CD");
        map.Build();
        auto expected = ExpectedPages(l);
        expected.erase(t.index.headerPage);
        for (uint32_t p : t.index.tablePages) expected.erase(p);
        for (uint32_t p : t.index.dataPages) expected.erase(p);
        ExpectPages(map, expected);
    }
}

TEST(MapBuild, PageNumbersBeyondTheFileAreDropped) {
    fx::DbPlacement l;
    fx::Bytes image = fx::BuildImage(SampleDb(fx::Layout::Older), &l);
    // The first allocation table of _Document20's data object names a page
    // far beyond the end of the file.
    const auto& t = l.tables[1];
    ASSERT_FALSE(t.data.tablePages.empty());
    Put32(image, std::size_t(t.data.tablePages[0]) * 4096 + 4, 0x7FFFFFF0);
    TDBMap map(Memory(image), "x.1CD");
    map.Build();
    auto expected = ExpectedPages(l);
    expected.erase(t.data.dataPages[0]);
    ExpectPages(map, expected);
}

TEST(MapBuild, BookkeepingPagesNameTheirOwner) {
    fx::DbPlacement l;
    const fx::Bytes image = fx::BuildImage(SampleDb(fx::Layout::Newer), &l);
    TDBMap map(Memory(image), "x.1CD");
    const std::string first = l.tables[0].name;
    map.SetOwnerText([first](const std::string& table) {
        return table == first ? std::string("Справочники.Склады") : std::string();
    });
    map.Build();
    const auto& t = l.tables[0];
    EXPECT_EQ(std::string(map.Entries()[t.data.headerPage].Data),
              t.name + " данные: заголовок или таблица размещения объекта (Справочники.Склады)");
    EXPECT_EQ(map.Entries()[t.data.headerPage].Kind, pkObjectHeader);
    // Content pages keep their own text; another table's owner says nothing.
    EXPECT_EQ(std::string(map.Entries()[t.data.dataPages[0]].Data), t.name + " данные");
    const auto& other = l.tables[1];
    EXPECT_EQ(std::string(map.Entries()[other.data.headerPage].Data),
              other.name + " данные: заголовок или таблица размещения объекта");
}

void ExpectSameMap(const TDBMap& a, const TDBMap& b) {
    EXPECT_EQ(a.PageSize(), b.PageSize());
    EXPECT_EQ(a.Layout(), b.Layout());
    ASSERT_EQ(a.PageCountOf(), b.PageCountOf());
    for (std::size_t i = 0; i < a.PageCountOf(); ++i) {
        const TPageInfo x = a.Entries()[i], y = b.Entries()[i];
        ASSERT_EQ(std::tuple(x.Data, x.Kind, x.Status), std::tuple(y.Data, y.Kind, y.Status)) << "page " << i;
    }
}

// The map made of the analysis's tables is the map the file gives on its own,
// for whole files and for a table whose object does not read.
TEST(MapBuild, FromTheAnalysisItIsTheFilesOwnMap) {
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (bool damaged : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (layout == fx::Layout::Older ? "older" : "newer") << (damaged ? ", damaged index" : ""));
            fx::DbPlacement l;
            fx::Bytes image = fx::BuildImage(SampleDb(layout), &l);
            if (damaged) image[std::size_t(l.tables[0].index.headerPage) * l.pageSize] ^= 0xFF;
            TAnalysis analysis;
            ASSERT_TRUE(analysis.LoadDatabase(Memory(image), "x.1CD", true));
            auto owner = [&](const std::string& table) { return analysis.OwnerText(table); };
            TDBMap fromRun("x.1CD"), own(Memory(image), "x.1CD");
            fromRun.SetOwnerText(owner);
            own.SetOwnerText(owner);
            fromRun.Build(*analysis.Manager());
            own.Build();
            ExpectSameMap(fromRun, own);
            EXPECT_EQ(std::string(fromRun.Entries()[l.tables[0].data.dataPages[0]].Data), l.tables[0].name + " данные");
        }
    }
    // A manager that did not open shows page 0 only, as a bad header does.
    const fx::Bytes image = fx::BuildImage(SampleDb(fx::Layout::Older), nullptr);
    T1CDManager unopened(Memory(image), "x.1CD", {}, {});
    TDBMap map("x.1CD");
    map.Build(unopened);
    ASSERT_EQ(map.PageCountOf(), image.size() / 4096);
    EXPECT_EQ(std::string(map.Entries()[0].Data), "Header");
    EXPECT_EQ(map.Entries()[0].Status, psErrors);
    for (std::size_t i = 1; i < map.PageCountOf(); ++i) ASSERT_EQ(map.Entries()[i].Status, psEmpty) << i;
}

TEST(MapBuild, MissingFileThrowsAndLeavesNoEntries) {
    TDBMap map("/nonexistent/folder/1Cv8.1CD");
    EXPECT_THROW(map.Build(), EFileOpenError);
    EXPECT_EQ(map.PageCountOf(), 0u);
}

TEST(MapBuild, RebuildAndClearPages) {
    const fx::Bytes image = fx::BuildImage(SampleDb(fx::Layout::Newer));
    TDBMap map(Memory(image), "x.1CD");
    map.Build();
    const std::size_t pages = map.PageCountOf();
    map.Build(); // a second build gives the same, not twice the texts
    EXPECT_EQ(map.PageCountOf(), pages);
    EXPECT_EQ(std::string(map.Entries()[2].Data), "Directory");
    map.ClearPages();
    ASSERT_EQ(map.PageCountOf(), pages);
    for (std::size_t i = 0; i < pages; ++i) {
        ASSERT_EQ(map.Entries()[i].Data, "");
        ASSERT_EQ(map.Entries()[i].Kind, 0);
        ASSERT_EQ(map.Entries()[i].Status, 0);
    }
}

TEST(MapTexts, StatusTextsAndColours) {
    EXPECT_EQ(StatusText(0), "Пусто");
    EXPECT_EQ(StatusText(1), "Занято");
    EXPECT_EQ(StatusText(2), "Ошибки");
    EXPECT_EQ(StatusText(3), "?");
    EXPECT_EQ(StatusText(255), "?");
    struct Case {
        uint8_t kind, status;
        TMapColour colour;
    };
    const Case cases[] = {
        {0, 0, TMapColour::Empty},        {2, 0, TMapColour::Empty},  {0, 2, TMapColour::Errors},
        {3, 2, TMapColour::Errors},       {0, 1, TMapColour::Header}, {1, 1, TMapColour::Service},
        {5, 1, TMapColour::ObjectHeader}, {5, 0, TMapColour::Empty},  {2, 1, TMapColour::Data},
        {3, 1, TMapColour::Index},        {4, 1, TMapColour::Blob},   {9, 1, TMapColour::Header},
        {2, 7, TMapColour::Data},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapColourOf(c.kind, c.status), c.colour) << int(c.kind) << "/" << int(c.status);
    // Every colour apart from every other (the fixed colours are the
    // Okabe-Ito palette, distinct for readers who do not tell red from green).
    for (int a = 0; a < int(kMapColourCount); ++a)
        for (int b = a + 1; b < int(kMapColourCount); ++b) {
            const TMapRgb x = RgbOf(TMapColour(a)), y = RgbOf(TMapColour(b));
            EXPECT_NE((std::array{x.R, x.G, x.B}), (std::array{y.R, y.G, y.B})) << a << " " << b;
        }
    const TMapRgb index = RgbOf(TMapColour::Index);
    // Index pages stand out on white: not the pale yellow they once were.
    EXPECT_LT(int(index.R) + index.G + index.B, 3 * 200);
    // Object header pages are never painted like free pages.
    const TMapRgb head = RgbOf(TMapColour::ObjectHeader), empty = RgbOf(TMapColour::Empty);
    EXPECT_NE((std::array{head.R, head.G, head.B}), (std::array{empty.R, empty.G, empty.B}));
}

// Real databases: every page is accounted for. Object pages carry their
// table's kind in the numbers the table's lengths give, and in the 8.3.8
// layout the only empty pages are the listed free pages.
TEST(MapRealDb, PagesMatchTheTablesObjects) {
    const std::string dir = RealDbDir();
    if (dir.empty()) GTEST_SKIP() << "real sample databases not found at " << MORVANE_REALDB_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".1CD") continue;
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        TDBMap map(file);
        map.Build();
        const uint64_t size = std::filesystem::file_size(entry.path());
        ASSERT_EQ(map.PageCountOf(), size / map.PageSize());
        {
            TAnalysis analysis;
            ASSERT_TRUE(analysis.LoadDatabase(file, false));
            TDBMap fromRun(file);
            fromRun.Build(*analysis.Manager());
            ExpectSameMap(fromRun, map);
        }

        T1CDManager db(file, {}, {});
        ASSERT_TRUE(db.Open());
        std::map<uint8_t, uint64_t> byKind, expected;
        std::size_t empty = 0, errors = 0;
        for (std::size_t i = 0; i < map.PageCountOf(); ++i) {
            const TPageInfo e = map.Entries()[i];
            if (e.Status == psEmpty) ++empty;
            if (e.Status == psErrors) ++errors;
            if (e.Status == psUsed) ++byKind[e.Kind];
        }
        EXPECT_EQ(errors, 0u);
        const uint32_t P = map.PageSize();
        for (std::size_t i = 0; i < db.Tables().Count(); ++i) {
            const TV8Table& t = db.Tables()[i];
            expected[pkData] += (t.DataSize + P - 1) / P;
            expected[pkIndex] += (t.IndexSize + P - 1) / P;
            expected[pkBlob] += (t.BlobSize + P - 1) / P;
        }
        for (uint8_t k : {pkData, pkIndex, pkBlob}) EXPECT_EQ(byKind[k], expected[k]) << "kind " << int(k);
        // The only empty pages are the listed free pages, in both layouts:
        // every object header page has its own kind and colour.
        const TFreePages free = ReadFreePages(db.File());
        EXPECT_EQ(empty, free.FreePages.size());
        uint64_t headers = 0;
        for (std::size_t i = 0; i < db.Tables().Count(); ++i) {
            const TV8Table& t = db.Tables()[i];
            headers += (t.DataPage != 0) + (t.IndexPage != 0) + (t.BlobPage != 0) +
                       (map.Layout() == TDBLayout::Legacy && t.DescriptionPage != 0);
        }
        EXPECT_GE(byKind[pkObjectHeader], headers);
        for (std::size_t i = 0; i < db.Tables().Count(); ++i) {
            const TV8Table& t = db.Tables()[i];
            for (uint32_t h : {t.DataPage, t.IndexPage, t.BlobPage}) {
                if (h == 0) continue;
                EXPECT_EQ(map.Entries()[h].Kind, pkObjectHeader) << t.Name;
                EXPECT_NE(MapColourOf(map.Entries()[h].Kind, map.Entries()[h].Status), TMapColour::Empty) << t.Name;
                EXPECT_NE(std::string(map.Entries()[h].Data).find(t.Name), std::string::npos) << t.Name;
            }
        }
        // Each listed free page says so, in both layouts.
        std::size_t said = 0;
        for (std::size_t i = 0; i < map.PageCountOf(); ++i) said += map.Entries()[i].Data == "Свободная страница";
        EXPECT_EQ(said, free.FreePages.size());
    }
}

// A sparse older-layout file with several tables whose data objects each
// reach the 32-bit length limit: millions of pages, almost none written.
class TSparseDb {
public:
    TSparseDb(const std::string& path, int tables, uint32_t pagesPerTable) : path_(path) {
        fd_ = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot create " + path);
        uint32_t next = 5; // 0 header, 1 free object, 2-4 root
        std::vector<uint32_t> descriptions;
        for (int t = 0; t < tables; ++t) {
            const uint32_t desc = next;
            next += 3;
            const uint32_t data = next++;
            const uint32_t allocs = (pagesPerTable + 1022) / 1023;
            const uint32_t firstAlloc = next;
            next += allocs;
            const uint32_t firstData = next;
            next += pagesPerTable;
            descriptions.push_back(desc);
            const std::string text = "{\"T" + std::to_string(t) +
                                     "\",0,\n{\"Fields\",\n{\"F\",\"B\",0,10,0,\"CS\"}\n},\n"
                                     "{\"Indexes\"},\n{\"Recordlock\",\"0\"},\n{\"Files\"," +
                                     std::to_string(data) + ",0,0}\n}";
            std::vector<uint8_t> utf16;
            for (char c : text) utf16.insert(utf16.end(), {uint8_t(c), 0});
            Object(desc, uint32_t(utf16.size()), {desc + 1}, {desc + 2});
            Page(desc + 2, utf16);
            std::vector<uint32_t> allocPages(allocs);
            for (uint32_t a = 0; a < allocs; ++a) allocPages[a] = firstAlloc + a;
            ObjectHeader(data, uint32_t(uint64_t(pagesPerTable) * 4096 - 1), allocPages);
            for (uint32_t a = 0; a < allocs; ++a) {
                const uint32_t from = a * 1023, n = std::min(1023u, pagesPerTable - from);
                std::vector<uint32_t> list{n};
                for (uint32_t k = 0; k < n; ++k) list.push_back(firstData + from + k);
                Page(firstAlloc + a, Words(list));
            }
        }
        pageCount_ = next;
        std::vector<uint8_t> header(24, 0);
        std::memcpy(header.data(), "1CDBMSV8", 8);
        const uint32_t words[] = {0x000E0208, next, 1};
        std::memcpy(&header[8], words, 12);
        Page(0, header);
        std::vector<uint8_t> free(24, 0);
        std::memcpy(free.data(), "1CDBOBV8", 8);
        Page(1, free);
        std::vector<uint8_t> root(32, 0);
        std::memcpy(root.data(), "ru_RU", 5);
        const auto list = Words([&] {
            std::vector<uint32_t> w{uint32_t(descriptions.size())};
            w.insert(w.end(), descriptions.begin(), descriptions.end());
            return w;
        }());
        root.insert(root.end(), list.begin(), list.end());
        Object(2, uint32_t(root.size()), {3}, {4});
        Page(4, root);
        if (::ftruncate(fd_, off_t(uint64_t(next) * 4096)) != 0) throw std::runtime_error("ftruncate");
        ::close(fd_);
    }
    ~TSparseDb() { std::filesystem::remove(path_); }
    uint32_t PageCount() const { return pageCount_; }

private:
    static std::vector<uint8_t> Words(const std::vector<uint32_t>& w) {
        std::vector<uint8_t> b(w.size() * 4);
        std::memcpy(b.data(), w.data(), b.size());
        return b;
    }
    void Page(uint32_t page, const std::vector<uint8_t>& bytes) {
        if (::pwrite(fd_, bytes.data(), bytes.size(), off_t(uint64_t(page) * 4096)) != ssize_t(bytes.size()))
            throw std::runtime_error("pwrite");
    }
    void ObjectHeader(uint32_t page, uint32_t length, const std::vector<uint32_t>& allocPages) {
        std::vector<uint8_t> h(24, 0);
        std::memcpy(h.data(), "1CDBOBV8", 8);
        std::memcpy(&h[8], &length, 4);
        const auto list = Words(allocPages);
        h.insert(h.end(), list.begin(), list.end());
        Page(page, h);
    }
    // A small object: one allocation table listing its data pages.
    void Object(uint32_t page, uint32_t length, std::vector<uint32_t> alloc, std::vector<uint32_t> data) {
        ObjectHeader(page, length, alloc);
        std::vector<uint32_t> list{uint32_t(data.size())};
        list.insert(list.end(), data.begin(), data.end());
        Page(alloc[0], Words(list));
    }
    std::string path_;
    int fd_ = -1;
    uint32_t pageCount_ = 0;
};

TEST(MapMemory, MillionsOfPagesTakeAFewBytesEach) {
#if defined(__SANITIZE_ADDRESS__) || defined(MORVANE_SANITIZED)
    GTEST_SKIP() << "peak memory says nothing under AddressSanitizer";
#endif
    const auto path = std::filesystem::temp_directory_path() / ("morvane-map-" + std::to_string(::getpid()) + ".1CD");
    TSparseDb db(path.string(), 8, 1'000'000);
    const uint64_t pages = db.PageCount();
    ASSERT_GT(pages, 8'000'000u);

    // The build runs in a child process so its peak memory is its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 1;
        try {
            TDBMap map(path.string());
            map.Build();
            const bool ok = map.PageCountOf() == pages && map.Entries()[pages - 1].Kind == pkData &&
                            std::string(map.Entries()[pages - 1].Data) == "T7 данные";
            code = ok ? 0 : 2;
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the map of the sparse file was not as expected";
    const uint64_t peak = uint64_t(usage.ru_maxrss) * 1024;
    const uint64_t budget = 64ull * 1024 * 1024 + 8 * pages;
    RecordProperty("PeakBytes", std::to_string(peak));
    EXPECT_LE(peak, budget) << "peak " << peak / (1024 * 1024) << " MB for " << pages << " pages";
}

} // namespace
} // namespace morvane
