// Per-field figures and largest records from the deleted-record scan, on
// small databases of both layouts.
#include <gtest/gtest.h>

#include "tables/FieldFigures.h"
#include "analysis/Analysis.h"
#include "render/fields/FieldColumns.h"
#include "analysis/fields/FieldReport.h"
#include "tests/core/FixtureSupport.h"
#include "tables/RecordPresentation.h"

using namespace morvane;
using namespace morvane::test;

namespace {

fx::Bytes Filled(std::size_t n, uint8_t b) { return fx::Bytes(n, b); }

// _IDRREF B16, _CODE NVC9, _DESCRIPTION NVC25 null, _FLD10 I null, _FLD11 NT,
// _FLD12 I; record locks (8 hidden bytes per record).
fx::TableLayout BlobTable() {
    // Slots are counted from 1 in the checks, so the live records are 1, 2, 4 and 5 and the
    // deleted one is 3. The tests index fields by position: 3 is _FLD10, 4 is _FLD11 and 5 is
    // _FLD12, the three that hold blobs.
    fx::TableLayout t;
    t.name = "_Reference9";
    t.recordLock = true;
    t.fields = {{"_IDRREF", "B", false, 16}, {"_CODE", "NVC", false, 9}, {"_DESCRIPTION", "NVC", true, 25},
                {"_FLD10", "I", true, 0},    {"_FLD11", "NT", false, 0}, {"_FLD12", "I", false, 0}};
    // k fills the 16 id bytes and ends both the code and the description, so a record can be
    // recognised by its presentation.
    auto rec = [](int k, fx::Value a, fx::Value b, fx::Value c) {
        return fx::RecordSlot{false,
                              {fx::Raw(Filled(16, uint8_t(k))), fx::Text("0000" + std::to_string(k)),
                               fx::Text("Элемент " + std::to_string(k)), std::move(a), std::move(b), std::move(c)},
                              {}};
    };
    // A chunk holds 250 bytes of data, so 250 fills one exactly, 251 needs a second and 600 takes
    // three. The sizes sit on both sides of that edge on purpose of the disk figures.
    t.records.push_back(rec(1, fx::Blob(fx::Bytes(600, 7)), fx::Blob("текст"), fx::Blob(fx::Bytes(250, 1))));
    t.records.push_back(rec(2, fx::Null(), fx::Blob(""), fx::Blob(fx::Bytes(251, 2))));
    t.records.push_back({true, {}, {}}); // deleted
    t.records.push_back(rec(4, fx::Blob(fx::Bytes(10, 3)), fx::Blob(""), fx::Blob("")));
    t.records.push_back(rec(5, fx::Null(), fx::Blob(""), fx::Blob("")));
    return t;
}

// The reference points into the opened image's manager, so the TOpenedImage must stay alive, with
// its manager, while the table is used.
const TV8Table& OnlyTable(const TOpenedImage& o) { return o.manager->Tables()[0]; }

} // namespace

TEST(FieldFigures, BlobFiguresOfLiveRecordsInBothLayouts) {
    for (const auto layout : {fx::Layout::Older, fx::Layout::Newer}) {
        SCOPED_TRACE(layout == fx::Layout::Older ? "older" : "8.3.8");
        fx::DbLayout db;
        db.layout = layout;
        db.tables.push_back(BlobTable());
        auto o = BuildAndOpen(db);
        const TV8Table& t = OnlyTable(*o);
        // Figures stays null when the scan is off, so it is checked before it is dereferenced.
        ASSERT_TRUE(t.Figures);
        const TFieldFigures& f = *t.Figures;
        EXPECT_TRUE(f.Complete);
        EXPECT_EQ(f.LiveRecords, 4u);
        ASSERT_EQ(f.Blob.size(), 6u);
        struct Want {
            uint64_t blobs, bytes, disk, nulls;
        };
        // Each chunk costs 256 bytes on disk, and a partly filled one counts in full: 600 and 10
        // bytes make 3 + 1 chunks, 1,024 bytes. The first three fields are not blobs and must stay
        // at zero.
        const Want want[] = {{0, 0, 0, 0},        {0, 0, 0, 0},
                             {0, 0, 0, 0},        {2, 610, 4 * 256, 2}, // 600 bytes: 3 chunks; 10 bytes: 1; two NULL
                             {1, 10, 256, 0},       // "текст" is 10 bytes of UTF-8; empty blobs do not count
                             {2, 501, 3 * 256, 0}}; // 250: one full chunk; 251: two
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(f.Blob[i].Blobs, want[i].blobs);
            EXPECT_EQ(f.Blob[i].Bytes, want[i].bytes);
            EXPECT_EQ(f.Blob[i].DiskBytes, want[i].disk);
            EXPECT_EQ(f.Blob[i].Nulls, want[i].nulls);
            EXPECT_EQ(f.Blob[i].Damaged, 0u);
        }
        // Largest blob totals first; record 5 has none and is not listed.
        ASSERT_EQ(f.Top.size(), 3u);
        // A record's total adds up all its blob fields: slot 1 has 600 + 10 + 250 = 860 bytes,
        // slot 2 has 251 and slot 4 has 10.
        EXPECT_EQ(f.Top[0].Slot, 1u);
        EXPECT_EQ(f.Top[0].BlobBytes, 600u + 10 + 250);
        EXPECT_EQ(f.Top[0].Presentation, "00001, Элемент 1");
        EXPECT_EQ(f.Top[1].Slot, 2u);
        EXPECT_EQ(f.Top[1].BlobBytes, 251u);
        EXPECT_EQ(f.Top[2].Slot, 4u);
    }
}

TEST(FieldFigures, DeletedRecordsHoldingBlobReferencesDoNotCount) {
    fx::DbLayout db;
    fx::TableLayout t = BlobTable();
    // Slot 3: a deleted record whose stale bytes still reference slot 1's blob.
    fx::Bytes stale = fx::EncodeRecord(t, t.records[0]);
    // Byte 0 of a slot is the deletion mark, and the four bytes after it are cleared; the rest
    // keeps what was encoded for live record 1.
    stale[0] = 1;
    std::fill(stale.begin() + 1, stale.begin() + 5, 0);
    const auto place = fx::PlaceFields(t);
    // _FLD12 (not nullable): first chunk 1, length 250.
    const uint32_t at = place[5].offset;
    // The length starts four bytes after the chunk number; both values fit into their low byte,
    // which comes first.
    stale[at] = 1;
    stale[at + 4] = 250;
    t.records[2] = fx::RecordSlot{true, {}, stale};
    db.tables.push_back(t);
    auto o = BuildAndOpen(db);
    const TFieldFigures& f = *OnlyTable(*o).Figures;
    // Had slot 3 been counted, there would be 5 live records, and the field would show 3 blobs and
    // 751 bytes instead of 2 and 501.
    EXPECT_EQ(f.LiveRecords, 4u);
    EXPECT_EQ(f.Blob[5].Blobs, 2u);
    EXPECT_EQ(f.Blob[5].Bytes, 501u);
}

TEST(FieldFigures, DamagedReferencesAreCountedNeverBytes) {
    for (const auto layout : {fx::Layout::Older, fx::Layout::Newer}) {
        fx::DbLayout db;
        db.layout = layout;
        fx::TableLayout t;
        t.name = "B";
        t.fields = {{"ID", "B", false, 4}, {"DATA", "I", false, 0}};
        auto rec = [](int k, fx::Value v) { return fx::RecordSlot{false, {fx::Num(k), std::move(v)}, {}}; };
        // These 300 bytes need two chunks, so the table's blob data ends at chunk 2. The
        // references in the records below are judged against that end.
        t.records.push_back(rec(1, fx::Blob(fx::Bytes(300, 1)))); // chunks 1, 2
        t.records.push_back(rec(2, fx::BlobRef(0, 40)));          // chunk 0 is bookkeeping
        t.records.push_back(rec(3, fx::BlobRef(3, 40)));          // past the last chunk
        t.records.push_back(rec(4, fx::BlobRef(2, 100000)));      // more than two chunks hold
        t.records.push_back(rec(5, fx::BlobRef(77, 0)));          // empty: nothing to check
        db.tables.push_back(t);
        auto o = BuildAndOpen(db);
        const TV8Table& table = OnlyTable(*o);
        // Bad references show up in the figures and do not make the table itself fail.
        EXPECT_EQ(table.Error, "");
        const TBlobFigures& b = table.Figures->Blob[1];
        // The references to chunks 0 and 3 are the two damaged ones; they add no blob, bytes or
        // disk space. The 100,000-byte reference still counts as a blob, but with no more than the
        // two data chunks can hold, 500 bytes. The zero-length one counts nowhere, although chunk
        // 77 does not exist.
        EXPECT_EQ(b.Damaged, 2u);
        EXPECT_EQ(b.Capped, 1u);
        EXPECT_EQ(b.Blobs, 2u);
        EXPECT_EQ(b.Bytes, 300u + 500); // capped at chunks 1..2 x 250
        // Two chunks for the 300-byte blob and two for the capped one, 1,024 bytes in all.
        EXPECT_EQ(b.DiskBytes, 2u * 256 + 2 * 256);
        EXPECT_EQ(table.Figures->LiveRecords, 5u);
    }
}

TEST(FieldFigures, TopRecordsAreBoundedAndKeepTheEarlierOfEqualTotals) {
    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    fx::TableLayout t;
    t.name = "_Document5";
    t.fields = {{"_NUMBER", "NC", false, 6}, {"_DATE_TIME", "DT", false, 0}, {"_FLD6", "I", false, 0}};
    // Slot n takes the n-th size, counted from 1. By size come 1200 (slot 6), then 900 twice
    // (slots 2 and 4), which puts the tie inside the limit of three. Slot 8 has an empty blob.
    const int sizes[] = {5, 900, 40, 900, 7, 1200, 3, 0, 41};
    int k = 0;
    for (int s : sizes) {
        ++k;
        t.records.push_back({false,
                             {fx::Text("A-" + std::to_string(k)), fx::DateTime(2024, 2, k, 13, 5, 9),
                              fx::Blob(fx::Bytes(std::size_t(s), 9))},
                             {}});
    }
    db.tables.push_back(t);
    auto o = BuildAndOpen(db);
    // The first manager is dropped, but o itself has to stay: both reopenings below take its image
    // and layout.
    o->manager.reset();
    // The same image with three records kept per table.
    auto again = OpenImage(o->image, o->layout);
    // The limit has to be set before Open(), because the figures and their list of largest records
    // are built there.
    again->manager->TopRecords = 3;
    ASSERT_TRUE(again->manager->Open());
    const TFieldFigures& f = *again->manager->Tables()[0].Figures;
    EXPECT_EQ(f.TopLimit, 3u);
    ASSERT_EQ(f.Top.size(), 3u);
    EXPECT_EQ(f.Top[0].Slot, 6u);
    EXPECT_EQ(f.Top[1].Slot, 2u); // 900 twice: the earlier slot first
    EXPECT_EQ(f.Top[2].Slot, 4u);
    EXPECT_EQ(f.Top[0].Presentation, "A-6, 06.02.2024 13:05:09");

    auto none = OpenImage(o->image, o->layout);
    // A limit of 0 empties the list alone. Blob figures are still collected: 8 blobs from nine
    // records, as the one in slot 8 is empty.
    none->manager->TopRecords = 0;
    ASSERT_TRUE(none->manager->Open());
    EXPECT_TRUE(none->manager->Tables()[0].Figures->Top.empty());
    EXPECT_EQ(none->manager->Tables()[0].Figures->Blob[2].Blobs, 8u);
}

TEST(FieldFigures, LongSlotsAcrossPagesAndScatteredPages) {
    // Slots longer than a page, and pages listed out of file order: every
    // live record is still read whole in the scan.
    for (const bool scatter : {false, true}) {
        fx::DbLayout db;
        db.scatterPages = scatter;
        fx::TableLayout t;
        t.name = "L";
        t.fields = {{"PAD", "B", false, 5000}, {"DATA", "I", false, 0}};
        // The blob sizes 100, 200 and so on up to 1200 add up to 100 x 78 = 7,800 bytes. A slot
        // put together from the wrong pages would spoil its reference and show up as a damaged
        // blob or another sum.
        for (int k = 1; k <= 12; ++k)
            t.records.push_back({false, {fx::Raw(Filled(5000, 1)), fx::Blob(fx::Bytes(k * 100, 1))}, {}});
        db.tables.push_back(t);
        auto o = BuildAndOpen(db);
        const TBlobFigures& b = OnlyTable(*o).Figures->Blob[1];
        EXPECT_EQ(b.Blobs, 12u);
        EXPECT_EQ(b.Bytes, 7800u);
        EXPECT_EQ(b.Damaged, 0u);
    }
}

TEST(FieldFigures, NoFiguresWithoutTheScan) {
    fx::DbLayout db;
    db.tables.push_back(BlobTable());
    // The second argument switches the scan off; the other tests leave it at its default and get
    // figures.
    auto o = BuildAndOpen(db, false);
    EXPECT_FALSE(OnlyTable(*o).Figures);
}

TEST(RecordPresentation, FieldValues) {
    fx::TableLayout t;
    t.name = "P";
    t.fields = {{"_CODE", "N", false, 5, 0},
                {"_DESCRIPTION", "NVC", true, 10},
                {"_NUMBER", "N", true, 9, 2},
                {"_PERIOD", "DT", false, 0}};
    struct Case {
        const char* what;
        std::vector<fx::Value> values;
        std::string want;
    };
    // Values are joined with ", " in field order. _NUMBER has two decimals, so -1250 stands for
    // -12.50 and prints as -12.5. NULLs and an empty date drop out together with their separator,
    // while a zero code is a value and prints as "0".
    const Case cases[] = {
        {"all four",
         {fx::Num(42), fx::Text("Стол"), fx::Num(-1250), fx::DateTime(2023, 12, 31, 23, 59, 58)},
         "42, Стол, -12.5, 31.12.2023 23:59:58"},
        {"NULL description and number, empty date",
         {fx::Num(0), fx::Null(), fx::Null(), fx::DateTimeValue{0, 0, 0}},
         "0"},
    };
    fx::DbLayout db;
    for (const auto& c : cases) t.records.push_back({false, c.values, {}});
    db.tables.push_back(t);
    auto o = BuildAndOpen(db);
    const TV8Table& table = OnlyTable(*o);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The bytes are encoded anew from the layout; the opened table supplies the field
        // descriptions with the offsets needed to decode them.
        fx::Bytes rec = fx::EncodeRecord(t, t.records[i]);
        EXPECT_EQ(RecordPresentation(*table.Fields, rec), cases[i].want) << cases[i].what;
    }
    // A date whose digits are not decimal does not decode and is left out.
    fx::Bytes bad = fx::EncodeRecord(t, t.records[0]);
    // The overwritten byte is the first of _PERIOD, the fourth field; the three values before it
    // must come through unchanged.
    bad[table.Fields->Items[3].Offset] = 0xAB;
    EXPECT_EQ(RecordPresentation(*table.Fields, bad), "42, Стол, -12.5");
}

TEST(FieldReport, FieldBytesAndTheHiddenLineMakeUpTheLiveRecords) {
    struct Case {
        const char* what;
        fx::TableLayout table;
        uint64_t hiddenPerRecord;
    };
    fx::TableLayout tiny;
    tiny.name = "T";
    tiny.fields = {{"A", "L"}}; // 2 bytes, slot raised to 5
    tiny.records = {{false, {fx::Num(1)}, {}}, {false, {fx::Num(0)}, {}}};
    // The tiny table's slot has 1 byte of deletion mark and 1 of value, which leaves 3 of its 5
    // bytes hidden.
    const Case cases[] = {{"record locks: 8 hidden bytes", BlobTable(), 8}, {"a slot raised to 5 bytes", tiny, 3}};
    for (const auto layout : {fx::Layout::Older, fx::Layout::Newer}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            fx::DbLayout db;
            db.layout = layout;
            db.tables.push_back(c.table);
            const fx::Bytes image = fx::BuildImage(db);
            TAnalysis a;
            ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(image), "image", true));
            const TV8Table& t = a.Manager()->Tables()[0];
            const TFieldReport r = MakeFieldReport(a, t);
            ASSERT_TRUE(r.HasFigures);
            uint64_t sum = 0;
            // The hidden bytes have a line of their own in r.Fields; it is skipped here because
            // HiddenBytes is added separately below.
            for (const auto& f : r.Fields)
                if (!f.Hidden) sum += f.RecordBytes;
            EXPECT_EQ(r.HiddenBytes, c.hiddenPerRecord * r.LiveRecords);
            // RecordLength includes the deletion mark, which belongs to no line, hence the 1 taken
            // off. For the tiny table 2 field bytes and 2 x 3 hidden ones make 8, the same as 2 x
            // (5 - 1).
            EXPECT_EQ(sum + r.HiddenBytes, r.LiveRecords * (t.RecordLength - 1));
            ASSERT_TRUE(r.Fields.back().Hidden);
            EXPECT_EQ(r.Fields.back().Attribute, kHiddenBytesCaption);
            // Without a configuration the standard fields are still named.
            EXPECT_EQ(r.Fields[0].Attribute, c.hiddenPerRecord == 8 ? "Ссылка" : "");
            // The sum may stay below 100, since the table's total also holds bytes of no field,
            // such as deletion marks. The tolerance is for floating-point rounding.
            double shares = 0;
            for (const auto& f : r.Fields) shares += f.Share;
            EXPECT_LE(shares, 100.0 + 1e-9);
            EXPECT_NEAR(r.Fields[0].Share, SharePercent(r.Fields[0].Bytes(), r.Total), 1e-12);
            EXPECT_EQ(FormatSharePercent(r.Fields[0].Share),
                      FormatSharePercent(SharePercent(r.Fields[0].Bytes(), r.Total)));
        }
    }
}

// A blob field's share counts its blobs' chunks beside its 8 bytes in each
// record. Four records of 1 + 16 + 8 bytes (with slot 0: 125 bytes of data)
// and four blobs of one chunk each after chunk 0 (5 x 256 = 1,280 bytes): the
// blob field's 32 + 1,024 bytes are 75,2 % of the table's 1,405, the id's 64
// bytes 4,6 %.
TEST(FieldReport, ABlobFieldsShareCountsItsBlobs) {
    for (const auto layout : {fx::Layout::Older, fx::Layout::Newer}) {
        SCOPED_TRACE(layout == fx::Layout::Older ? "older" : "8.3.8");
        fx::TableLayout t;
        t.name = "B";
        t.fields = {{"ID", "B", false, 16}, {"DATA", "I", false, 0}};
        // Blobs of 250 bytes fill one chunk each, so the number of data chunks equals the number
        // of records.
        for (int k = 1; k <= 4; ++k)
            t.records.push_back({false, {fx::Raw(Filled(16, uint8_t(k))), fx::Blob(fx::Bytes(250, uint8_t(k)))}, {}});
        fx::DbLayout db;
        db.layout = layout;
        db.tables.push_back(t);
        TAnalysis a;
        ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(fx::BuildImage(db)), "image", true));
        const TFieldReport r = MakeFieldReport(a, a.Manager()->Tables()[0]);
        // The percentages rest on this total, so the test stops here if it differs: 64 / 1,405 is
        // 4.56 % and 1,056 / 1,405 is 75.16 %, before rounding to one decimal.
        ASSERT_EQ(r.Total, 1405u);
        ASSERT_EQ(r.Fields.size(), 2u);
        EXPECT_EQ(FieldCellText(r.Fields[0], fcShare, false), "4,6 %");
        EXPECT_EQ(FieldCellText(r.Fields[1], fcShare, false), "75,2 %");
        // The number behind the column must rank the two fields the same way as their texts do.
        EXPECT_GT(FieldColumnValue(r.Fields[1], fcShare), FieldColumnValue(r.Fields[0], fcShare));
    }
}

TEST(FieldReport, ShareTexts) {
    // An exact 0 has its own text. A positive share that would round down to nothing shows as
    // "<0,1 %", and 0.05 already rounds up to 0,1. At the other end 99.96 rounds to the same text
    // as a full 100.
    const std::pair<double, const char*> cases[] = {{0, "0 %"},        {0.04, "<0,1 %"},   {0.05, "0,1 %"},
                                                    {12.34, "12,3 %"}, {99.96, "100,0 %"}, {100, "100,0 %"}};
    for (const auto& [v, want] : cases) EXPECT_EQ(FormatSharePercent(v), want) << v;
}
