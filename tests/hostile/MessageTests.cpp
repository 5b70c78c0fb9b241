// Every header or root failure names the file and the cause: a bad page
// size with its value, too few pages, a table count the root has no room for,
// a header cut short.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/Analysis.h"
#include "testdb/DbWriter.h"

namespace morvane::hostile {
namespace {

namespace fx = morvane::fixtures;

// Both layouts get the same single table, so two cases differ only in the layout and the damage
// done to it. The older root case expects room "для 1", which matches the one table pushed here.
fx::DbLayout OneTable(fx::Layout layout) {
    fx::DbLayout db;
    db.layout = layout;
    fx::TableLayout t;
    t.name = "_Reference1";
    t.fields = {{"_IDRRef", "B", false, 16}};
    t.bulk = fx::BulkRecords{5, 0, {}, {}};
    db.tables.push_back(t);
    return db;
}

// Overwrites four bytes in the host's byte order; at + 4 must not pass the image's end.
void Put32(fx::Bytes& b, uint64_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

TEST(Messages, HeaderAndRootFailuresNameTheFileAndTheCause) {
    fx::DbPlacement ol, nl;
    const fx::Bytes older = fx::BuildImage(OneTable(fx::Layout::Older), &ol);
    const fx::Bytes newer = fx::BuildImage(OneTable(fx::Layout::Newer), &nl);
    // Turns an offset inside the root object's chunk 1 into an offset in the image. Chunks are 256
    // bytes, so chunk 1 starts at 256, and the page holding it is looked up in the placement. For
    // 6 + 32, off is 294: byte 294 of the root's first data page.
    auto rootChunk1 = [&](uint64_t offset) {
        const uint64_t off = 256 + offset;
        return uint64_t(nl.root.dataPages[off / nl.pageSize]) * nl.pageSize + off % nl.pageSize;
    };
    const struct TCase {
        std::string What;
        const fx::Bytes* Image;
        std::function<void(fx::Bytes&)> Damage;
        std::string Expected;
    } cases[] = {
        {"page size 12288", &newer, [](fx::Bytes& b) { Put32(b, 20, 12288); },
         "Ошибка чтения БД \"base.1CD\": неверный размер страницы в заголовке: 12288 (ожидается степень двойки "
         "от 4096 до 65536)"},
        {"page size 0", &newer, [](fx::Bytes& b) { Put32(b, 20, 0); }, "неверный размер страницы в заголовке: 0"},
        {"header cut after 18 bytes", &newer, [](fx::Bytes& b) { b.resize(18); },
         "Ошибка чтения БД \"base.1CD\": обрезан: заголовок занимает 18 байт из 24"},
        {"page count 0", &older, [](fx::Bytes& b) { Put32(b, 12, 0); },
         "Файл \"base.1CD\": в заголовке указано страниц: 0, а в базе их не меньше 4"},
        {"page count 3", &newer, [](fx::Bytes& b) { Put32(b, 12, 3); },
         "Файл \"base.1CD\": в заголовке указано страниц: 3, а в базе их не меньше 4"},
        {"older: a table count beyond the root", &older,
         [&](fx::Bytes& b) { Put32(b, uint64_t(ol.root.dataPages[0]) * 4096 + 32, 1000000); },
         "Файл \"base.1CD\": список таблиц не читается: в корневом объекте указано таблиц: 1000000, а места в нём "
         "для 1"},
        {"8.3.8: a table count beyond the root", &newer,
         [&](fx::Bytes& b) { Put32(b, rootChunk1(6 + 32), 4000000000u); },
         "Файл \"base.1CD\": список таблиц не читается: в корневом объекте указано таблиц: 4000000000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Damage works on a copy because the cases share two images; the resize to 18 bytes would
        // otherwise spoil every later case on the newer one.
        fx::Bytes image = *c.Image;
        c.Damage(image);
        TAnalysis a;
        std::string message;
        try {
            // A failure arrives either as a false return, with its text in HeaderFailure, or as an
            // exception. A load that succeeds leaves message empty, so the check below fails.
            if (!a.LoadDatabase(std::make_shared<TMemorySource>(std::move(image)), "base.1CD", true))
                message = a.HeaderFailure();
        } catch (const std::exception& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
    }
    // No signature at all: the file is no database, said in the usual words.
    TAnalysis a;
    // Here the refusal must be a false return: an exception would fail the test.
    EXPECT_FALSE(a.LoadDatabase(std::make_shared<TMemorySource>(fx::Bytes(8192, 'x')), "notes.txt", true));
}

} // namespace
} // namespace morvane::hostile
