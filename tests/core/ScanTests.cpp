// Record layout and the deleted-record scan.
#include <gtest/gtest.h>

#include <thread>

#include "lowlevel/DBException.h"
#include "lowlevel/ObjectStream.h"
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

namespace {
// The image, read as if the file ended at CutAt from some moment on (a file
// cut short while it is read): reads reaching past it come back short.
class TCutSource final : public TByteSource {
public:
    explicit TCutSource(std::vector<uint8_t> bytes) : inner_(std::move(bytes)) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        if (offset >= CutAt) return 0;
        return inner_.ReadAt(offset,
                             out.first(static_cast<std::size_t>(std::min<uint64_t>(out.size(), CutAt - offset))));
    }
    uint64_t CutAt = UINT64_MAX;

private:
    TMemorySource inner_;
};
} // namespace

TEST(DeletedScan, AShortReadNeverShowsTheBytesOfTheTableScannedBefore) {
    // The scan's page buffer is kept by the thread from one table to the
    // next. Table A marks every slot deleted; B, scanned next on the same
    // thread, is cut short inside its pages: the slots past the cut must not
    // take A's state bytes left in the buffer.
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.pageSize = 8192;
    for (const char* name : {"A", "B"}) {
        fx::TableLayout t;
        t.name = name;
        t.fields = {{"F", "B", false, 9}};
        t.bulk = fx::BulkRecords{20000, name[0] == 'A' ? 1u : 1000u, {}, {}};
        t.index = fx::Presence::Absent;
        db.tables.push_back(t);
    }
    auto source = std::make_shared<TCutSource>(fx::BuildImage(db));
    T1CDManager m(source, "image", nullptr, nullptr);
    ASSERT_TRUE(m.Open());
    const TV8Table& a = *m.Tables().TableByName("A");
    const TV8Table& b = *m.Tables().TableByName("B");
    const TPages bPages = TObjectStream(m.File(), b.DataPage).Pages();
    ASSERT_GT(bPages.size(), 10u);
    // Cut in the middle of B's sixth page.
    source->CutAt = m.File().PageOffset(bPages[5]) + 4000;

    TDeletedScan first, reference, again;
    auto scanB = [&](TDeletedScan& out) {
        EXPECT_THROW(ScanDeleted(m.File(), b.DataPage, b.RecordLength, out), EDB8Exception);
    };
    std::thread([&] { scanB(reference); }).join(); // a thread that scanned nothing before
    ScanDeleted(m.File(), a.DataPage, a.RecordLength, first);
    EXPECT_EQ(first.DeletedCount, 20000u);
    scanB(again);
    EXPECT_GT(reference.RecordCount, 0u);
    EXPECT_EQ(again.RecordCount, reference.RecordCount);
    EXPECT_EQ(again.DeletedCount, reference.DeletedCount);
    TDeletedScan slow;
    EXPECT_THROW(ScanDeletedBySlot(m.File(), b.DataPage, b.RecordLength, slow), EDB8Exception);
    EXPECT_EQ(again.RecordCount, slow.RecordCount);
    EXPECT_EQ(again.DeletedCount, slow.DeletedCount);
}
