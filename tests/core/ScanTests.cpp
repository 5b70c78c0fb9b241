// Record layout and the deleted-record scan.
#include <gtest/gtest.h>

#include "tables/DeletedScan.h"
#include "tests/core/FixtureSupport.h"

using namespace morvane;
using namespace morvane::test;

TEST(RecordLayout, OffsetsAndLengths) {
    struct Case {
        const char* what;
        std::vector<fx::FieldDef> fields;
        bool recordLock;
        std::vector<int32_t> offsets;
        uint32_t length;
    };
    const Case cases[] = {
        {"B and nullable NVC", {{"A", "B", false, 16}, {"B", "NVC", true, 25}}, false, {1, 17}, 70},
        {"the same with record locks", {{"A", "B", false, 16}, {"B", "NVC", true, 25}}, true, {9, 25}, 78},
        {"RV listed third",
         {{"A", "B", false, 4}, {"B", "B", false, 4}, {"V", "RV", false, 0}},
         false,
         {17, 21, 1},
         25},
        {"RV with record locks: no hidden area", {{"V", "RV"}, {"A", "B", false, 4}}, true, {1, 17}, 21},
        {"constant-like L and B(1): a free slot's 5 bytes", {{"A", "L"}, {"B", "B", false, 1}}, false, {1, 2}, 5},
        {"one L", {{"A", "L"}}, false, {1}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::DbLayout db;
        fx::TableLayout t;
        t.name = "T";
        t.fields = c.fields;
        t.recordLock = c.recordLock;
        t.records.push_back({false, {}, {}});
        t.records.push_back({true, {}, {}});
        db.tables.push_back(t);
        auto o = BuildAndOpen(db);
        const TV8Table& table = o->manager->Tables()[0];
        EXPECT_EQ(table.Recordlock, c.recordLock);
        EXPECT_EQ(table.RecordLength, c.length);
        ASSERT_EQ(table.FieldCount(), c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i) EXPECT_EQ(table.Fields->Items[i].Offset, c.offsets[i]) << i;
        EXPECT_EQ(table.DataSize % table.RecordLength, 0u);
        EXPECT_EQ(table.RecordCount, 3u);
        EXPECT_EQ(table.DeletedCount, 1u);
    }
}

namespace {
// A table of 5-byte slots whose data object holds the given state bytes,
// plus `tail` bytes of a partial last slot.
fx::DbLayout RawDataLayout(fx::Layout layout, std::vector<uint8_t> states, std::size_t tail) {
    fx::DbLayout db;
    db.layout = layout;
    fx::TableLayout t;
    t.name = "R";
    t.fields = {{"A", "B", false, 4}}; // record length 5
    fx::Bytes data;
    for (uint8_t s : states) data.insert(data.end(), {s, 0, 0, 0, 0});
    data.insert(data.end(), tail, 1);
    t.rawData = std::move(data);
    db.tables.push_back(t);
    return db;
}
} // namespace

TEST(DeletedScan, FiguresOfTheSlotScan) {
    struct Case {
        const char* what;
        std::vector<uint8_t> states;
        std::size_t tail;
        uint64_t records, deleted;
    };
    const Case cases[] = {
        {"states 1 0 1 1 0", {1, 0, 1, 1, 0}, 0, 5, 2},
        {"state 2 is not deleted", {1, 2, 1}, 0, 3, 1},
        {"slot 0 never counts", {1}, 0, 1, 0},
        {"partial last slot counted, then the offset error", {1, 0, 1}, 2, 4, 2},
    };
    for (const auto layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            auto o = BuildAndOpen(RawDataLayout(layout, c.states, c.tail));
            const TV8Table& t = o->manager->Tables()[0];
            EXPECT_EQ(t.RecordLength, 5u);
            EXPECT_EQ(t.RecordCount, c.records);
            EXPECT_EQ(t.DeletedCount, c.deleted);
            EXPECT_EQ(t.DeletedSize, c.deleted * 5);
            if (c.tail)
                EXPECT_EQ(t.Error, "Ошибка создания таблицы [" + std::to_string(t.DescriptionPage) +
                                       "] : Попытка использовать неверное смещение в файле");
            else
                EXPECT_EQ(t.Error, "");
            TDeletedScan slow;
            try {
                ScanDeletedBySlot(o->manager->File(), t.DataPage, t.RecordLength, slow);
            } catch (const std::exception&) {}
            EXPECT_EQ(slow.RecordCount, c.records);
        }
    }
}

TEST(DeletedScan, SwitchedOffOrNoDataObject) {
    fx::DbLayout db;
    db.tables.push_back(SimpleTable("A", 10, {3}));
    fx::TableLayout none;
    none.name = "NONE";
    none.fields = {{"A", "B", false, 4}};
    none.data = fx::Presence::Absent;
    db.tables.push_back(none);
    auto off = BuildAndOpen(db, false);
    EXPECT_EQ(off->manager->Tables()[0].RecordCount, 0u);
    EXPECT_EQ(off->manager->Tables()[0].DeletedCount, 0u);
    EXPECT_TRUE(off->manager->Tables()[1].Error.empty());
    auto on = BuildAndOpen(db, true);
    EXPECT_EQ(on->manager->Tables()[0].DeletedCount, 1u);
    // No data object: the scan opens page 0, which is no object header.
    const TV8Table& t = on->manager->Tables()[1];
    EXPECT_EQ(t.DataSize, 0u);
    EXPECT_EQ(t.RecordCount, 0u);
    EXPECT_EQ(t.Error, "Ошибка создания таблицы [" + std::to_string(t.DescriptionPage) +
                           "] : Неверная сигнатура в заголовке страницы данных");
}

TEST(DeletedScan, FastScanAgreesWithTheSlotBySlotReference) {
    struct Case {
        const char* what;
        fx::Layout layout;
        uint32_t pageSize;
        bool scatter;
        int fieldLen;
        uint64_t count;
        uint64_t every;
    };
    const Case cases[] = {
        {"older, consecutive", fx::Layout::Older, 4096, false, 20, 5000, 3},
        {"older, scattered", fx::Layout::Older, 4096, true, 20, 5000, 7},
        {"older, records wider than a page", fx::Layout::Older, 4096, true, 5000, 40, 2},
        {"838, scattered", fx::Layout::Newer, 8192, true, 33, 9000, 5},
        {"838, 64k pages", fx::Layout::Newer, 65536, false, 7, 30000, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::DbLayout db;
        db.layout = c.layout;
        db.pageSize = c.pageSize;
        db.scatterPages = c.scatter;
        fx::TableLayout t;
        t.name = "T";
        t.fields = {{"A", "B", false, c.fieldLen}};
        t.bulk = fx::BulkRecords{c.count, c.every, {}, {}};
        db.tables.push_back(t);
        auto o = BuildAndOpen(db, false);
        const TV8Table& table = o->manager->Tables()[0];
        TDeletedScan fast, slow;
        ScanDeleted(o->manager->File(), table.DataPage, table.RecordLength, fast);
        ScanDeletedBySlot(o->manager->File(), table.DataPage, table.RecordLength, slow);
        EXPECT_EQ(fast.RecordCount, c.count + 1);
        EXPECT_EQ(fast.DeletedCount, c.count / c.every);
        EXPECT_EQ(fast.RecordCount, slow.RecordCount);
        EXPECT_EQ(fast.DeletedCount, slow.DeletedCount);
        EXPECT_EQ(fast.DeletedSize, slow.DeletedSize);
    }
}

TEST(DeletedScan, ReadsPagesNotRecords) {
    // 100,000 records of 9 bytes on about 220 pages: the scan's reads from the
    // file follow the pages (runs of consecutive pages), not the records.
    fx::DbLayout db;
    fx::TableLayout t;
    t.name = "T";
    t.fields = {{"A", "B", false, 8}};
    t.bulk = fx::BulkRecords{100000, 10, {}, {}};
    db.tables.push_back(t);
    auto o = BuildAndOpen(db, false);
    const TV8Table& table = o->manager->Tables()[0];
    const uint64_t pages = (table.DataSize + 4095) / 4096;
    ASSERT_GT(pages, 200u);
    o->source->calls = 0;
    TDeletedScan scan;
    ScanDeleted(o->manager->File(), table.DataPage, table.RecordLength, scan);
    EXPECT_EQ(scan.RecordCount, 100001u);
    EXPECT_LE(o->source->calls, pages + 10);
}
