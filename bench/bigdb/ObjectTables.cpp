/*
 * Plans the tables of a benchmark database: their names, record counts, fields, indexes and blob
 * sizes. Names come from the configuration's name lines and may be thinned out; record counts are
 * spread over them, and both together become layouts. The two lists run in parallel, entry i of
 * one belonging to entry i of the other, so tables have to be picked before records are spread.
 * Random choices come from generators seeded with the caller's seed. The platform's own tables are
 * a fixed list outside this chain.
 */
#include "bench/bigdb/ObjectTables.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace morvane::bench {

using fixtures::FieldDef;
using fixtures::IndexDef;
using fixtures::TableLayout;

namespace {

constexpr std::string_view kZeroGuid = "00000000-0000-0000-0000-000000000000";

enum class Shape { Reference, Document, Tabular, Register, Totals, Enum, Constant, Journal };

struct TypeInfo {
    const char* type;
    Shape shape;
    // A lengthHi of 0 means that the table keeps its base fields and is not grown.
    uint32_t lengthLo, lengthHi; // record length drawn from this range
    double indexShare;           // index object size per byte of record data
    uint32_t blobPercent;        // share of tables of this type with a blob field
};

const std::vector<TypeInfo>& Types() {
    static const std::vector<TypeInfo> types = {
        {"Reference", Shape::Reference, 150, 420, 0.40, 20},
        {"Document", Shape::Document, 130, 360, 0.40, 10},
        {"VT", Shape::Tabular, 50, 170, 0.25, 5},
        {"InfoRg", Shape::Register, 60, 200, 0.45, 10},
        {"AccumRg", Shape::Register, 80, 160, 0.40, 0},
        {"AccumRgT", Shape::Totals, 60, 120, 0.30, 0},
        {"AccRg", Shape::Register, 120, 220, 0.60, 0},
        {"AccRgED", Shape::Register, 60, 120, 0.40, 0},
        {"CRg", Shape::Register, 100, 200, 0.50, 0},
        {"Seq", Shape::Totals, 40, 80, 0.30, 0},
        {"SeqB", Shape::Totals, 40, 80, 0.30, 0},
        {"Enum", Shape::Enum, 0, 0, 0.0, 0},
        {"Const", Shape::Constant, 30, 200, 0.0, 30},
        {"Chrc", Shape::Reference, 150, 300, 0.40, 10},
        {"Acc", Shape::Reference, 150, 300, 0.40, 0},
        {"Node", Shape::Reference, 120, 250, 0.40, 0},
        {"Task", Shape::Document, 150, 300, 0.45, 10},
        {"BPr", Shape::Document, 150, 300, 0.45, 10},
        {"CKinds", Shape::Reference, 120, 250, 0.40, 0},
        {"DocumentJournal", Shape::Journal, 60, 140, 0.50, 0},
    };
    return types;
}

// A type missing from the list is treated as the first row, Reference, so it still gets fields,
// records and indexes.
const TypeInfo& TypeOf(const std::string& type) {
    for (const auto& t : Types())
        if (type == t.type) return t;
    return Types().front();
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

FieldDef F(std::string name, std::string type, int length = 0, int precision = 0) {
    FieldDef f;
    f.name = std::move(name);
    f.type = std::move(type);
    f.length = length;
    f.precision = precision;
    return f;
}

// The fields every table of a shape starts with, as the platform lays them out.
std::vector<FieldDef> BaseFields(Shape shape, const std::string& ownerPrefix, uint64_t lineNo, int description) {
    // The order of the fields matters: Indexes picks some of them by position, such as the
    // description at 5 in a Reference. Further fields may only be appended.
    switch (shape) {
    case Shape::Reference:
        return {F("_IDRREF", "B", 16),       F("_VERSION", "RV"),   F("_MARKED", "L"),
                F("_PREDEFINEDID", "B", 16), F("_CODE", "NVC", 11), F("_DESCRIPTION", "NVC", description)};
    case Shape::Document:
        return {F("_IDRREF", "B", 16), F("_VERSION", "RV"),     F("_MARKED", "L"),
                F("_DATE_TIME", "DT"), F("_NUMBER", "NVC", 11), F("_POSTED", "L")};
    case Shape::Tabular:
        // The first field is named after the owning table: "_Document12" gives
        // "_DOCUMENT12_IDRREF".
        return {F(Upper(ownerPrefix) + "_IDRREF", "B", 16), F("_KEYFIELD", "B", 4),
                F("_LINENO" + std::to_string(lineNo), "N", 5)};
    case Shape::Register:
        return {F("_PERIOD", "DT"), F("_RECORDERRREF", "B", 16), F("_LINENO", "N", 9), F("_ACTIVE", "L")};
    case Shape::Totals: return {F("_PERIOD", "DT"), F("_SPLITTER", "N", 10)};
    case Shape::Enum: return {F("_IDRREF", "B", 16), F("_ENUMORDER", "N", 10)};
    case Shape::Constant: return {F("_RECORDKEY", "B", 1)};
    case Shape::Journal:
        return {F("_DOCUMENTTREF", "B", 4), F("_DOCUMENTRREF", "B", 16), F("_DATE_TIME", "DT"), F("_NUMBER", "NVC", 11),
                F("_POSTED", "L")};
    }
    return {};
}

std::vector<IndexDef> Indexes(Shape shape, const std::string& tableName, const std::vector<FieldDef>& fields) {
    const std::string up = Upper(tableName);
    auto ix = [&](int k, bool primary, const std::vector<std::pair<std::string, int>>& keys) {
        IndexDef s;
        // Number 0 stands for the index on the table's own reference, which has the same name in
        // each table; the others are numbered after the table, such as "_DOCUMENT12_1".
        s.name = k ? up + "_" + std::to_string(k) : "_IDRREFIDX";
        s.primary = primary;
        for (auto& [f, len] : keys) s.fields.push_back({f, len});
        return s;
    };
    switch (shape) {
    case Shape::Reference:
        // The description's length is drawn per table, so the key takes it from the field instead
        // of a constant.
        return {ix(0, true, {{"_IDRREF", 16}}), ix(1, false, {{"_CODE", 11}, {"_IDRREF", 16}}),
                ix(2, false, {{"_DESCRIPTION", fields[5].length}, {"_IDRREF", 16}})};
    case Shape::Document:
    case Shape::Journal:
        return {ix(0, true, {{fields[0].name, 16}}), ix(1, false, {{"_DATE_TIME", 0}, {fields[0].name, 16}}),
                ix(2, false, {{"_NUMBER", 11}, {fields[0].name, 16}})};
    case Shape::Tabular: return {ix(1, true, {{fields[0].name, 16}, {fields[1].name, 4}})};
    case Shape::Register: return {ix(1, true, {{"_RECORDERRREF", 16}, {"_LINENO", 9}}), ix(2, false, {{"_PERIOD", 0}})};
    case Shape::Totals: return {ix(1, true, {{"_PERIOD", 0}, {"_SPLITTER", 10}})};
    case Shape::Enum: return {ix(0, true, {{"_IDRREF", 16}})};
    case Shape::Constant: return {ix(1, true, {{"_RECORDKEY", 1}})};
    }
    return {};
}

// Fields of the configuration's attributes, added until the record reaches
// its length: numbers, references, strings, flags and dates.
void GrowTo(TableLayout& t, uint32_t length, uint64_t& fieldNo, std::mt19937_64& rng) {
    // The length is measured again after each field, so the record ends at or slightly above the
    // target. With 60 bytes missing, room is (60 - 2) / 2 = 29 characters. With 1 byte missing the
    // unsigned difference wraps, becomes -1 as an int and halves to 0, which max lifts to 1.
    for (uint32_t now = fixtures::RecordLength(t); now < length; now = fixtures::RecordLength(t)) {
        const std::string n = "_FLD" + std::to_string(fieldNo++);
        // Strings no longer than the room left, so the length lands close.
        const int room = std::max(1, int(length - now - 2) / 2);
        switch (rng() % 8) {
        case 0:
        case 1: t.fields.push_back(F(n, "N", 15, 2)); break;
        case 2:
        case 3: t.fields.push_back(F(n + "RREF", "B", 16)); break;
        case 4: t.fields.push_back(F(n, "NVC", std::min(room, 25 * int(1 + rng() % 4)))); break;
        case 5: t.fields.push_back(F(n, "L")); break;
        case 6: t.fields.push_back(F(n, "DT")); break;
        default: t.fields.push_back(F(n, "N", 10)); break;
        }
    }
}

// Blobs of value-storage fields: kBlobShare of the records at most, each
// kBlobLo..kBlobHi bytes.
constexpr double kBlobShare = 0.4;
constexpr uint32_t kBlobLo = 100, kBlobHi = 3000;
// 1550 bytes, the size assumed for each blob when the total is estimated.
constexpr double kMeanBlob = (kBlobLo + kBlobHi) / 2.0;

// Each step can be reversed, so different inputs give different results. It needs no state, which
// lets a blob's size be computed from its slot number alone, in whatever order slots are visited.
uint64_t Mix64(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

} // namespace

// Relies on the order of the lines: a VT line belongs to the last table line before it, so
// "_Document12" followed by VT 34 gives "_Document12_VT34". A VT line with no table before it is
// dropped.
std::vector<ObjectTableName> TablesOfConfiguration(const std::vector<fixtures::DBNamesLine>& lines) {
    std::vector<ObjectTableName> out;
    std::string owner, ownerGuid;
    for (const auto& l : lines) {
        if (l.guid == kZeroGuid || l.type == "Fld" || l.type == "LineNo") continue;
        const std::string key = "_" + l.type + l.number;
        if (l.type == "VT") {
            if (!owner.empty()) out.push_back({owner + key, l.type, l.guid, false});
            continue;
        }
        // Compared with the previous table line only, so the lines of one object have to stand
        // together. Its second table, such as a register's totals, then gets first = false.
        const bool first = l.guid != ownerGuid;
        owner = key;
        ownerGuid = l.guid;
        out.push_back({key, l.type, l.guid, first});
    }
    return out;
}

// Takes the first table of each object, then fills up with the others from the front, and returns
// them in their old order. With first flags 1, 0, 1, 0, 0 and a count of 3 it keeps entries 0, 1
// and 2. Since a tabular section follows its owner and is only taken in the second pass, it is not
// kept without that owner.
std::vector<ObjectTableName> PickTables(const std::vector<ObjectTableName>& all, uint64_t count) {
    if (count == 0 || count >= all.size()) return all;
    std::vector<bool> keep(all.size(), false);
    uint64_t kept = 0;
    for (int pass = 0; pass < 2 && kept < count; ++pass)
        for (std::size_t i = 0; i < all.size() && kept < count; ++i)
            if (!keep[i] && (pass == 1 || all[i].first)) {
                keep[i] = true;
                ++kept;
            }
    std::vector<ObjectTableName> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (keep[i]) out.push_back(all[i]);
    return out;
}

std::vector<uint64_t> SpreadRecords(const std::vector<ObjectTableName>& tables, uint64_t records, uint64_t seed) {
    std::mt19937_64 rng(seed * 31 + 3);
    std::vector<uint64_t> out(tables.size(), 0);
    std::vector<std::size_t> spread;
    uint64_t fixed = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const Shape s = TypeOf(tables[i].type).shape;
        if (s == Shape::Enum)
            out[i] = 3 + rng() % 28;
        else if (s == Shape::Constant)
            out[i] = 1;
        else
            spread.push_back(i);
        fixed += out[i];
    }
    // If the enums and constants alone reach the total, the other tables stay empty, and the sum
    // may exceed the records asked for.
    if (spread.empty() || records <= fixed) return out;
    const uint64_t rest = records - fixed;
    std::shuffle(spread.begin(), spread.end(), rng); // spread[r] gets rank r + 1
    double h = 0;
    for (std::size_t r = 0; r < spread.size(); ++r) h += 1.0 / double(r + 1);
    uint64_t given = 0;
    for (std::size_t r = 0; r < spread.size(); ++r) {
        // Rank r + 1 gets a share proportional to 1 / (r + 1). With 1,000 records and three tables
        // that is 545, 272 and 181; the 2 lost to rounding go to the largest, so the sum is exact.
        const auto n = uint64_t(double(rest) / (double(r + 1) * h));
        out[spread[r]] = n;
        given += n;
    }
    out[spread.front()] += rest - given;
    return out;
}

std::vector<TableLayout> ObjectTableLayouts(const std::vector<ObjectTableName>& tables,
                                            const std::vector<uint64_t>& records, const TableSizing& sizing,
                                            uint32_t pageSize, uint64_t seed) {
    std::mt19937_64 rng(seed * 17 + 5);
    const std::size_t n = tables.size();

    // Each table starts with its type's fields; record lengths are drawn per
    // type and then scaled so that the mean over all records is the one asked
    // for (the few big tables would otherwise decide the file's size by the
    // luck of their draw). A table never drops below its own fields.
    std::vector<TableLayout> out(n);
    std::vector<double> drawn(n, 0.0), least(n, 0.0);
    std::vector<bool> blob(n, false);
    // One counter serves all tables, so no generated field number occurs twice.
    uint64_t fieldNo = 100000;
    for (std::size_t i = 0; i < n; ++i) {
        const ObjectTableName& name = tables[i];
        const TypeInfo& ti = TypeOf(name.type);
        TableLayout& t = out[i];
        t.name = name.name;
        const std::size_t vt = name.name.find("_VT");
        const std::string ownerPrefix = vt == std::string::npos ? std::string() : name.name.substr(0, vt);
        t.fields = BaseFields(ti.shape, ownerPrefix, fieldNo++, 25 * int(1 + rng() % 6));
        blob[i] = rng() % 100 < ti.blobPercent;
        if (blob[i]) t.fields.push_back(F("_FLD" + std::to_string(fieldNo++), "I"));
        // Measured before growing, with the blob field included: this is the floor below which
        // scaling cannot push the table.
        least[i] = fixtures::RecordLength(t);
        if (ti.lengthHi) drawn[i] = double(ti.lengthLo + rng() % (ti.lengthHi - ti.lengthLo + 1));
    }
    auto meanAt = [&](double scale) {
        double slots = 0, bytes = 0;
        for (std::size_t i = 0; i < n; ++i) {
            slots += double(records[i]);
            bytes += double(records[i]) * std::max(least[i], drawn[i] * scale);
        }
        return slots > 0 ? bytes / slots : 0.0;
    };
    double scale = 1.0;
    // One multiplication is not enough, because tables at their floor do not shrink. Take two
    // tables of equal count, drawn at 100 and 200 with floors of 100, and a target of 135: the
    // mean goes 150, 140, 136.8 and on towards 135. The step limit ends the loop when the floors
    // alone lie above the target.
    for (int step = 0; step < 20 && sizing.meanRecordLength > 0; ++step) {
        const double m = meanAt(scale);
        if (m <= 0 || std::abs(m - sizing.meanRecordLength) < 0.5) break;
        scale *= sizing.meanRecordLength / m;
    }

    double dataBytes = 0, blobBytes = 0; // blobBytes: with every blob table's records at the full share
    for (std::size_t i = 0; i < n; ++i) {
        TableLayout& t = out[i];
        const TypeInfo& ti = TypeOf(tables[i].type);
        if (ti.lengthHi) GrowTo(t, uint32_t(std::lround(drawn[i] * scale)), fieldNo, rng);
        t.indexes = Indexes(ti.shape, tables[i].name, t.fields);
        // With every 10th slot deleted, 1,005 records leave 905; a deleteEvery of 0 deletes none
        // and must not reach the division.
        const uint64_t live = records[i] - (sizing.deleteEvery ? records[i] / sizing.deleteEvery : 0);
        dataBytes += double((records[i] + 1) * fixtures::RecordLength(t));
        if (blob[i]) blobBytes += double(live) * kBlobShare * kMeanBlob;
    }

    // Value-storage fields: some records keep something, from a short note to
    // a few kilobytes; how many is set so that blobs take their share.
    const double keep = blobBytes > 0 ? std::min(1.0, sizing.blobShare * dataBytes / blobBytes) * kBlobShare : 0;
    // With 1,000 MB of data, a blob share of 0.1 and 400 MB of possible blobs, keep is 0.25 * 0.4
    // = 0.1, or 100,000 per million. It cannot pass 400,000.
    const auto keepPerMillion = uint64_t(std::llround(keep * 1e6));
    for (std::size_t i = 0; i < n; ++i) {
        TableLayout& t = out[i];
        fixtures::BulkRecords bulk;
        bulk.count = records[i];
        bulk.deleteEvery = sizing.deleteEvery;
        if (blob[i]) {
            // The table's position goes into the salt, so that tables do not all keep blobs in the
            // same slots.
            const uint64_t salt = Mix64(seed ^ (i + 1));
            // Captured by value, because the function is stored in the layout and outlives these
            // locals.
            bulk.blobSize = [salt, keepPerMillion](uint64_t slot) -> uint32_t {
                const uint64_t h = Mix64(slot ^ salt);
                // The remainder decides whether the slot has a blob, the bits from 24 up decide
                // its size, from 100 to 2,999 bytes. If h >> 24 is 5,000, the size is 100 + 2,100
                // = 2,200. A result of 0 means no blob.
                return h % 1000000 < keepPerMillion ? uint32_t(kBlobLo + (h >> 24) % (kBlobHi - kBlobLo)) : 0;
            };
        }
        t.bulk = std::move(bulk);

        // Index pages grow with the records; a page-rounded share of the data
        // length, never less than the index header and root blocks take.
        const uint64_t dataLength = (records[i] + 1) * fixtures::RecordLength(t);
        const uint64_t least = uint64_t(1 + 2 * t.indexes.size()) * pageSize;
        const auto share = uint64_t(double(dataLength) * TypeOf(tables[i].type).indexShare);
        // Rounds up to whole pages: a share of 100,000 bytes takes 13 pages of 8,192, or 106,496.
        // A table with three indexes gets at least 7 pages.
        t.indexLength = std::max(least, (share + pageSize - 1) / pageSize * pageSize);
    }
    return out;
}

std::vector<TableLayout> PlatformTables() {
    std::vector<TableLayout> out;
    auto table = [&](std::string name, std::vector<FieldDef> fields, uint64_t records) {
        TableLayout t;
        t.name = std::move(name);
        t.fields = std::move(fields);
        // A table listed with 0 records keeps the layout's default bulk.
        if (records) t.bulk = fixtures::BulkRecords{records, 0, {}, {}};
        out.push_back(std::move(t));
    };
    // Four tables share this list; the lambda takes its fields by value, so each gets a copy of
    // its own.
    const std::vector<FieldDef> settings = {F("_USERID", "NVC", 64),
                                            F("_OBJECTKEY", "NVC", 256),
                                            F("_SETTINGSKEY", "NVC", 256),
                                            F("_VERSION", "B", 16),
                                            F("_SETTINGSPRESENTATION", "NVC", 256),
                                            F("_SETTINGSDATA", "I")};
    table("IBVERSION", {F("IBVERSION", "N", 10), F("PLATFORMVERSIONREQ", "N", 10)}, 1);
    table("DBSCHEMA", {F("SERIALIZEDDATA", "I")}, 0);
    table("V8USERS",
          {F("ID", "B", 16), F("NAME", "NVC", 64), F("DESCR", "NVC", 128), F("DATA", "I"), F("ADMROLE", "L"),
           F("USESALT", "L")},
          0);
    table("_SYSTEMSETTINGS", settings, 8);
    table("_COMMONSETTINGS", settings, 0);
    table("_REPSETTINGS", settings, 0);
    table("_FRMDTSETTINGS", settings, 0);
    table("_USERSWORKHISTORY", {F("_ID", "B", 16), F("_USERID", "B", 16), F("_DATE", "DT"), F("_URL", "NVC", 8)}, 20);
    return out;
}

} // namespace morvane::bench
