// Page lists and chunk chains of damaged objects: a list that names a page
// twice is refused naming the object, a list is read only as far as the
// object's length needs, and a chain that loops ends with "зациклена" at
// once, whatever length the object claims (a 4 TiB sparse file too).
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "lowlevel/ChunkChain.h"
#include "lowlevel/DBException.h"
#include "testdb/DbWriter.h"
#include "tables/Manager.h"
#include "tests/hostile/TempFolder.h"

namespace morvane::hostile {
namespace {

namespace fx = morvane::fixtures;

void Put32(fx::Bytes& image, uint64_t at, uint32_t v) { std::memcpy(&image[at], &v, 4); }
void Put64(fx::Bytes& image, uint64_t at, uint64_t v) { std::memcpy(&image[at], &v, 8); }

fx::TableLayout WideTable(const std::string& name, int records) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"F", "B", false, 4000}};
    t.bulk = fx::BulkRecords{uint64_t(records), 0, {}, {}};
    return t;
}

// What opening the damaged image gives: the root's failure, or each table's error.
std::string OpenMessages(fx::Bytes image) {
    T1CDManager m(std::make_shared<TMemorySource>(std::move(image)), "base.1CD", {}, {});
    m.SetAnalyseDeleted(true);
    try {
        if (!m.Open()) return "bad header";
    } catch (const EDB8Exception& e) {
        return std::string("root: ") + e.what();
    }
    std::string errors;
    for (std::size_t i = 0; i < m.Tables().Count(); ++i)
        errors += m.Tables()[i].Name + ": " + m.Tables()[i].Error + "\n";
    return errors;
}

TEST(PageLists, APageListedTwiceIsRefusedNamingTheObject) {
    fx::DbLayout older;
    older.tables = {WideTable("_Reference1", 1000), WideTable("_Reference2", 3)};
    for (int i = 0; i < 40; ++i) older.tables.push_back(WideTable("_Reference" + std::to_string(10 + i), 1));
    fx::DbPlacement ol;
    const fx::Bytes oimage = fx::BuildImage(older, &ol);
    fx::DbLayout newer = older;
    newer.layout = fx::Layout::Newer;
    newer.pageSize = 4096;
    newer.tables.resize(2);
    newer.tables[0] = WideTable("_Reference1", 1100); // more pages than the header lists: map pages
    fx::DbPlacement nl;
    const fx::Bytes nimage = fx::BuildImage(newer, &nl);
    ASSERT_FALSE(ol.tables[0].data.tablePages.empty() || ol.tables[1].description.tablePages.empty() ||
                 ol.root.tablePages.empty() || nl.tables[0].data.tablePages.empty() ||
                 ol.tables[1].data.dataPages.empty() || nl.tables[1].data.dataPages.empty());
    const uint32_t P = 4096;
    struct TCase {
        std::string What;
        const fx::Bytes* Image;
        std::function<void(fx::Bytes&)> Damage;
        std::string Expected; // in the messages
    } const cases[] = {
        {"older: one allocation page in all 1018 slots", &oimage,
         [&](fx::Bytes& b) {
             const auto& d = ol.tables[0].data;
             for (uint32_t k = 0; k < 1018; ++k) Put32(b, uint64_t(d.headerPage) * P + 24 + 4 * k, d.tablePages[0]);
         },
         "_Reference1: Ошибка создания таблицы"},
        {"older: a data page listed twice", &oimage,
         [&](fx::Bytes& b) {
             const auto& d = ol.tables[1].data;
             Put32(b, uint64_t(d.tablePages[0]) * P + 4 + 4, d.dataPages[0]);
         },
         "страница " + std::to_string(ol.tables[1].data.dataPages[0]) + " указана в его списке страниц дважды"},
        {"older: a description listing its allocation page as data", &oimage,
         [&](fx::Bytes& b) {
             const auto& d = ol.tables[1].description;
             Put32(b, uint64_t(d.tablePages[0]) * P + 4, d.tablePages[0]);
         },
         "Объект на странице " + std::to_string(ol.tables[1].description.headerPage)},
        {"older: the root listing its allocation page as data", &oimage,
         [&](fx::Bytes& b) { Put32(b, uint64_t(ol.root.tablePages[0]) * P + 4, ol.root.tablePages[0]); },
         "root: Файл \"base.1CD\": список таблиц не читается: Объект на странице 2: страница " +
             std::to_string(ol.root.tablePages[0])},
        {"8.3.8: a page listed twice in the header", &nimage,
         [&](fx::Bytes& b) {
             const auto& d = nl.tables[1].data;
             Put32(b, uint64_t(d.headerPage) * P + 24 + 4, d.dataPages[0]);
             Put64(b, uint64_t(d.headerPage) * P + 16, 2 * P);
         },
         "указана в его списке страниц дважды"},
        {"8.3.8: a map page listed twice", &nimage,
         [&](fx::Bytes& b) {
             const auto& d = nl.tables[0].data;
             Put32(b, uint64_t(d.tablePages[0]) * P + 8, d.tablePages[0]);
         },
         "страница " + std::to_string(nl.tables[0].data.tablePages[0]) + " указана"},
    };
    for (const TCase& c : cases) {
        fx::Bytes image = *c.Image;
        c.Damage(image);
        const std::string messages = OpenMessages(std::move(image));
        EXPECT_NE(messages.find(c.Expected), std::string::npos) << c.What << "\n" << messages;
        EXPECT_NE(messages.find("дважды"), std::string::npos) << c.What << "\n" << messages;
    }
}

TEST(PageLists, AListIsReadOnlyAsFarAsTheLengthNeeds) {
    fx::DbLayout db;
    db.tables = {WideTable("_Reference1", 5)};
    fx::DbPlacement l;
    fx::Bytes image = fx::BuildImage(db, &l);
    const auto& d = l.tables[0].data;
    // The allocation table claims its whole room (the rest of its page and
    // beyond the file), the length needs two pages.
    Put32(image, uint64_t(d.tablePages[0]) * 4096, 0xFFFFFFFFu);
    Put32(image, uint64_t(d.headerPage) * 4096 + 8, 4096 + 1);
    TDBFile file(std::make_shared<TMemorySource>(image));
    TDBFileHeader header(file);
    ASSERT_TRUE(header.ReadHeader());
    const TObjectStream object(file, d.headerPage);
    EXPECT_EQ(object.Pages(), TPages(d.dataPages.begin(), d.dataPages.begin() + 2));
    // A length beyond the file's pages is a short read, not a list that size.
    Put32(image, uint64_t(d.headerPage) * 4096 + 8, 0xFFFFFFFFu);
    TDBFile big(std::make_shared<TMemorySource>(image));
    TDBFileHeader(big).ReadHeader();
    EXPECT_THROW(TObjectStream(big, d.headerPage), EDB8Exception);
}

TEST(ChunkChains, ABlobChainThatLoopsEndsAtOnceWhateverTheClaimedLength) {
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    fx::TableLayout t;
    t.name = "_Reference1";
    t.fields = {{"_IDRRef", "B", false, 16}, {"_Fld1", "I"}};
    t.records.push_back({false, {fx::Raw(fx::Bytes(16, 1)), fx::Blob(fx::Bytes(2000, 'x'))}, {}});
    db.tables.push_back(t);
    fx::DbPlacement l;
    fx::Bytes image = fx::BuildImage(db, &l);
    const auto& blob = l.tables[0].blob;
    const auto& chain = l.tables[0].blobs.at(0).chunks;
    ASSERT_GE(chain.size(), 4u);
    const uint32_t P = l.pageSize;
    auto chunkAt = [&](uint32_t chunk) {
        const uint64_t off = uint64_t(chunk) * 256;
        return uint64_t(blob.dataPages[off / P]) * P + off % P;
    };
    // The last chunk leads back into the chain's middle: a tail and a loop.
    Put32(image, chunkAt(chain.back()), chain[2]);
    TDBFile file(std::make_shared<TMemorySource>(image));
    ASSERT_TRUE(TDBFileHeader(file).ReadHeader());
    const TObjectStream object(file, blob.headerPage);
    try {
        ReadBlob(object, chain.front(), 0xFFFFFFFFu);
        ADD_FAILURE() << "a looping chain read through";
    } catch (const EDB8Exception& e) {
        EXPECT_NE(std::string(e.what()).find("зациклена"), std::string::npos) << e.what();
    }
    // A chain of one chunk pointing at itself.
    Put32(image, chunkAt(chain.front()), chain.front());
    EXPECT_THROW(ReadBlob(object, chain.front(), 0xFFFFFFFFu), EDB8Exception);
}

// The root object of a 4 TiB sparse file claims 256 GiB; its list chain
// loops. The loop is found in a few steps, not after the billion the length
// would allow.
TEST(ChunkChains, ALoopingRootChainInA4TiBSparseFileEndsAtOnce) {
    const uint32_t P = 65536;
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.pageSize = P;
    db.tables = {WideTable("_Reference1", 3), WideTable("_Reference2", 3)};
    fx::DbPlacement l;
    fx::Bytes image = fx::BuildImage(db, &l);
    const uint64_t pageCount = uint64_t(1) << 26; // 4 TiB of 64 KiB pages
    const uint64_t length = uint64_t(1) << 38;    // 4 Mi pages, 256 map pages
    const uint64_t perMap = P / 4, maps = (length / P) / perMap;
    Put32(image, 12, uint32_t(pageCount));
    image[2 * P + 2] = 1; // the list holds map pages
    Put64(image, 2 * P + 16, length);
    const uint32_t firstMap = uint32_t(pageCount / 2);
    for (uint64_t m = 0; m < maps; ++m) Put32(image, 2 * P + 24 + 4 * m, uint32_t(firstMap + m));
    // The root's list chain ends by leading back to its first chunk.
    auto chunkAt = [&](uint32_t chunk) {
        const uint64_t off = uint64_t(chunk) * 256;
        return uint64_t(l.root.dataPages[off / P]) * P + off % P;
    };
    Put32(image, chunkAt(l.rootListChunks.back()), 1);
    image[chunkAt(l.rootListChunks.back()) + 4] = 250;

    TTempFolder dir;
    const std::string path = dir / "sparse.1CD";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, static_cast<off_t>(pageCount * P)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "the file system here holds no 4 TiB sparse file";
    }
    ASSERT_EQ(::pwrite(fd, image.data(), image.size(), 0), ssize_t(image.size()));
    // The map pages: the root's own data pages first, then distinct pages of
    // the sparse part (zeros).
    std::vector<uint32_t> map(perMap);
    for (uint64_t m = 0; m < maps; ++m) {
        for (uint64_t k = 0; k < perMap; ++k) {
            const uint64_t page = m * perMap + k;
            map[k] = page < l.root.dataPages.size() ? l.root.dataPages[page] : uint32_t(firstMap + maps + page);
        }
        ASSERT_EQ(::pwrite(fd, map.data(), P, static_cast<off_t>((firstMap + m) * P)), ssize_t(P));
    }
    ::close(fd);

    T1CDManager m(path, {}, {});
    std::string message;
    try {
        m.Open();
    } catch (const EDB8Exception& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("зациклена"), std::string::npos) << message;
}

} // namespace
} // namespace morvane::hostile
