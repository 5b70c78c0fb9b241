/*
 * Describes a set of small databases in memory and turns any one of them into a file image. The
 * table builders fill layouts with predictable records, SampleDatabases combines them into named
 * samples, and BuildSample hands one sample to fx::BuildImage, the step that produces bytes. The
 * four configuration samples start from SampleConfiguration, and its DBNames lines also decide
 * which object tables they get, so table names and configuration agree. Calls share no mutable
 * state: each returns a fresh value.
 */
#include "fuzz/seeds/SampleDatabases.h"

#include <map>

#include "testdb/ConfigTables.h"

namespace morvane::fuzz {

namespace fx = morvane::fixtures;

namespace {

// The deleted list holds slot numbers counted from 1 and comes on top of live: 5 with {2, 4} makes
// seven slots, of which 2 and 4 are deleted. The numbers must be distinct and no higher than the
// total, or more than live records stay undeleted.
fx::TableLayout PlainTable(std::string name, int live, const std::vector<int>& deleted, bool withBlob) {
    fx::TableLayout t;
    t.name = std::move(name);
    t.fields = {{"_IDRREF", "B", false, 16},
                {"_DESCRIPTION", "NVC", true, 25},
                {"_CODE", "NC", false, 9},
                {"_NUMBER", "N", true, 15, 2},
                {"_DATE", "DT"},
                {"_MARKED", "L"}};
    // Values are matched to fields by position. _TEXT goes last because the loop appends the blob
    // after the six fixed values, so both withBlob tests must change together.
    if (withBlob) t.fields.push_back({"_TEXT", "NT", true});
    t.indexes = {{"_BYID", true, {{"_IDRREF", 16}}}, {"_BYDESCR", false, {{"_DESCRIPTION", 25}, {"_IDRREF", 16}}}};
    const int total = live + int(deleted.size());
    for (int k = 1; k <= total; ++k) {
        fx::RecordSlot r;
        for (int d : deleted) r.deleted = r.deleted || d == k;
        // All sixteen key bytes equal the slot number, so keys stay distinct up to 255 slots.
        // Month stays in 1..12 and day in 1..28, which makes every date valid: slot 12 gets 13
        // January 2023.
        r.values = {fx::Raw(fx::Bytes(16, uint8_t(k))),         fx::Text("Запись № " + std::to_string(k) + " — ёжик"),
                    fx::Text(std::to_string(1000 + k)),         fx::Num(int64_t{k} * 125),
                    fx::DateTime(2023, 1 + k % 12, 1 + k % 28), fx::Num(k % 2)};
        // Blob length grows with the slot, 130 bytes for slot 1 and 670 for slot 7, and the letter
        // changes too, so a blob read from the wrong slot shows.
        if (withBlob) r.values.push_back(fx::Blob(std::string(size_t(40 + 90 * k), char('a' + k % 26))));
        t.records.push_back(std::move(r));
    }
    return t;
}

// Many slots and a blob per slot: objects over many pages, long chains.
fx::TableLayout BulkTable(std::string name, uint64_t count, uint64_t deleteEvery) {
    fx::TableLayout t;
    t.name = std::move(name);
    t.fields = {{"_ID", "B", false, 16}, {"_VALUE", "I", false}, {"_NAME", "NVC", false, 10}};
    t.indexes = {{"_PK", true, {{"_ID", 16}}}};
    fx::BulkRecords bulk;
    bulk.count = count;
    bulk.deleteEvery = deleteEvery;
    // Every seventh slot gets 700 bytes, the others 10 to 249: slot 14 gives 700, slot 239 gives
    // 249, slot 240 gives 10. The lambda captures nothing, so it can outlive this call.
    bulk.blobSize = [](uint64_t slot) { return uint32_t(slot % 7 == 0 ? 700 : 10 + slot % 240); };
    t.bulk = std::move(bulk);
    t.freeIndexBlocks = 2;
    return t;
}

// Builds a single table that has fields but neither records nor indexes.
fx::TableLayout EmptyTables(std::string name, bool recordLock) {
    fx::TableLayout t;
    t.name = std::move(name);
    t.recordLock = recordLock;
    t.fields = {{"_VERSION", "RV"}, {"_KEY", "VB", false, 40}, {"_NUM", "N", false, 10}};
    return t;
}

// Tables of a few of the configuration's objects, named as the platform
// names them from the DBNames entries: _<type><number>, a tabular section
// under the table of the object it belongs to. Every table costs a dozen
// pages, so the other objects stay without one.
std::vector<fx::TableLayout> ObjectTables(const fx::ConfigFiles& files) {
    // Two tables of each of these kinds.
    std::map<std::string, int> wanted{{"Document", 2}, {"VT", 2}, {"Reference", 2}, {"AccumRg", 2}, {"Const", 2}};
    std::vector<fx::TableLayout> tables;
    std::string owner;
    for (const fx::DBNamesLine& l : files.dbNamesLines) {
        std::string name = "_" + l.type + l.number;
        // The owner is remembered before the quota check below, so a tabular section gets its full
        // name even if its owner gets no table. This relies on sections following their owner in
        // the DBNames lines: _Document5 and then VT 6 give _Document5_VT6.
        if (l.type == "Document" || l.type == "Reference") owner = name;
        if (l.type == "VT") name.insert(0, owner);
        const auto it = wanted.find(l.type);
        if (it == wanted.end() || it->second == 0) continue;
        // Counts down the quota of this kind; at zero the check above skips further objects, which
        // keeps the result to ten tables at most.
        --it->second;
        // Records in every other table, a deleted one in every third, blobs in one.
        const std::size_t n = tables.size();
        // Table 0 gets three slots with the first deleted, table 3 nothing but one deleted slot,
        // table 4 two live records.
        tables.push_back(PlainTable(name, n % 2 ? 0 : 2, n % 3 ? std::vector<int>{} : std::vector<int>{1}, n == 1));
    }
    return tables;
}

// The configuration table, the parameters table and the object tables all come from the same files
// value; mixing two configurations here could leave table names that DBNames does not list.
fx::DbLayout WithConfiguration(fx::Layout layout, uint32_t pageSize, fx::ConfigLayout config) {
    const fx::ConfigFiles files = SampleConfiguration();
    fx::DbLayout db;
    db.layout = layout;
    db.pageSize = pageSize;
    db.tables.push_back(fx::ConfigTable(files, config));
    db.tables.push_back(fx::ParamsTable(files));
    for (auto& t : ObjectTables(files)) db.tables.push_back(std::move(t));
    return db;
}

} // namespace

fx::ConfigFiles SampleConfiguration() {
    fx::ConfigBuilder b;
    b.ConfigName("Пробная конфигурация");
    // The position in this array is cast to ConfigKind below, so the order must follow that enum.
    // If the count grows, add a name as well: a missing entry would be a null pointer, which
    // std::string cannot be built from.
    static const char* kNames[fx::kConfigKindCount] = {
        "ПриходТовара",       "Номенклатура",   "Последовательность", "КурсыВалют",
        "ОстаткиТоваров",     "Начисления",     "Хозрасчетный",       "ЖурналДокументов",
        "ВидыСубконто",       "КритерийОтбора", "ПланСчетов",         "ВидыОплат",
        "ПланОбмена",         "ОсновнаяВалюта", "ВидыРасчета",        "ТекущийПользователь",
        "Нумератор",          "Задача",         "БизнесПроцесс",      "ВебСервис",
        "РегламентноеЗадание"};
    for (int k = 0; k < fx::kConfigKindCount; ++k) {
        fx::ConfigObject o;
        o.name = kNames[k];
        o.synonym = std::string(kNames[k]) + " (синоним)";
        const auto kind = static_cast<fx::ConfigKind>(k);
        if (kind == fx::ConfigKind::Documents || kind == fx::ConfigKind::Catalogs)
            o.tabularSections = {{"Товары", ""}, {"Услуги", ""}};
        if (kind == fx::ConfigKind::ChPlans) {
            o.forms = {{"ФормаЭлемента", ""}};
            o.templates = {{"Макет", ""}};
        }
        b.Add(kind, o);
    }
    // A second catalog: names that only differ in case, an emoji (outside the
    // basic plane) and quotes.
    fx::ConfigObject partners;
    partners.name = "Контрагенты \"ООО\" 😀";
    partners.tabularSections = {{"контактные лица", ""}};
    b.Add(fx::ConfigKind::Catalogs, partners);
    return b.Build();
}

std::vector<TSample> SampleDatabases() {
    // Sample names must be unique: WriteSampleSeeds makes file names of them, and a second file of
    // the same name replaces the first.
    std::vector<TSample> out;
    {
        fx::DbLayout s;
        s.tables = {PlainTable("_Reference1", 5, {2, 4}, true), PlainTable("_Document2", 3, {}, true),
                    EmptyTables("_InfoRg3", false)};
        s.freePages = {3, false, 2};
        out.push_back({"older-tables", s});
    }
    {
        fx::DbLayout s;
        s.version = std::array<uint8_t, 4>{8, 0, 5, 0};
        s.tables = {PlainTable("_Reference1", 2, {1}, false), EmptyTables("_Const2", true)};
        out.push_back({"older-805", s});
    }
    out.push_back({"older-config-rows", WithConfiguration(fx::Layout::Older, 4096, fx::ConfigLayout::Rows)});
    out.push_back({"older-config-packed", WithConfiguration(fx::Layout::Older, 4096, fx::ConfigLayout::Packed)});
    out.push_back({"newer-4096-config-rows", WithConfiguration(fx::Layout::Newer, 4096, fx::ConfigLayout::Rows)});
    out.push_back({"newer-4096-config-packed", WithConfiguration(fx::Layout::Newer, 4096, fx::ConfigLayout::Packed)});
    {
        fx::DbLayout s;
        s.layout = fx::Layout::Newer;
        s.pageSize = 8192;
        s.tables = {PlainTable("_Document1", 3, {1, 3}, true), EmptyTables("_Document1_VT2", false)};
        // These subscripts follow the order of the list above: 0 is _Document1, 1 is
        // _Document1_VT2.
        s.tables[0].freeChunks = 2;
        s.tables[1].index = fx::Presence::Present;
        s.tables[1].freeIndexBlocks = 3;
        out.push_back({"newer-8192-tables", s});
    }
    {
        fx::DbLayout s;
        s.layout = fx::Layout::Older;
        s.scatterPages = true;
        s.tables = {BulkTable("_AccumRg1", 700, 5), PlainTable("_Reference2", 4, {1, 3}, true)};
        s.tables[1].chunkOrder = fx::ChunkOrder::Shuffled;
        s.tables[1].freeChunks = 3;
        s.freePages = {5, false, 1};
        out.push_back({"older-multipage", s});
    }
    {
        fx::DbLayout s;
        s.layout = fx::Layout::Newer;
        s.pageSize = 16384;
        s.scatterPages = true;
        s.freeRootChunks = 2;
        s.tables = {BulkTable("_InfoRg1", 1500, 3), PlainTable("_Reference2", 6, {2}, true),
                    EmptyTables("_Node3", true)};
        s.tables[1].chunkOrder = fx::ChunkOrder::Reversed;
        s.tables[2].index = fx::Presence::Present;
        // Three whole pages, 49152 bytes; it has to follow pageSize if that changes.
        s.tables[2].indexLength = 3 * 16384;
        s.freePages = {4, true, 3};
        out.push_back({"newer-16384-multipage", s});
    }
    {
        // More data pages than an 8.3.8 header page can list: map pages.
        fx::DbLayout s;
        s.layout = fx::Layout::Newer;
        s.pageSize = 4096;
        s.tables = {BulkTable("_AccRg1", 90000, 11)};
        // Drops the size rule BulkTable installed. Only tables from BulkTable have bulk filled in,
        // so the arrow would not be valid on the others.
        s.tables[0].bulk->blobSize = {};
        // The third value sets Large, which makes WriteSampleSeeds pass over this sample.
        out.push_back({"newer-4096-map-pages", s, true});
    }
    return out;
}

// BuildImage also receives the address of b.Layout; the seed writer later reads the tables'
// description texts from there, so Image and Layout belong to the same build.
TBuiltSample BuildSample(const TSample& sample) {
    TBuiltSample b;
    b.Name = sample.Name;
    b.Image = fx::BuildImage(sample.Db, &b.Layout);
    return b;
}

} // namespace morvane::fuzz
