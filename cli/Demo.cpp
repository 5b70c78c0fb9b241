/*
 * Generates a demonstration trading database from a fixed list of objects and writes it to one
 * file. The object list is walked twice with the same running GUID seed: first to describe the
 * configuration, then to note how many records belong to each GUID. The name lines that the
 * configuration builder returns decide which tables exist, and each is filled by type word. One
 * random generator and one field counter pass through all of this, so the order of tables, fields
 * and draws shapes the result. The image is built in memory and written last, after the target
 * path has been checked.
 */
#include "cli/Demo.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "lowlevel/AsciiCase.h"
#include "testdb/ConfigTables.h"
#include "output/OutputFile.h"

namespace morvane::cli {

namespace fx = morvane::fixtures;

namespace {

using Kind = fx::ConfigKind;

// One configuration object. It takes one GUID for itself and one for each section, in that order,
// so a section added here shifts the GUIDs of everything listed after it.
struct DemoObject {
    Kind kind;
    const char* name;
    std::vector<const char*> sections;
    uint64_t records; // rows of the object's main table
};

// Built once, on the first call. Both passes in MakeDemoDatabase rely on getting the same order:
// the first object takes seed 1000, its two sections 1001 and 1002, the second object 1003.
const std::vector<DemoObject>& DemoObjects() {
    static const std::vector<DemoObject> objects = {
        {Kind::Catalogs, "Номенклатура", {"ДополнительныеРеквизиты", "Штрихкоды"}, 6000},
        {Kind::Catalogs, "Контрагенты", {"КонтактныеЛица"}, 2500},
        {Kind::Catalogs, "ДоговорыКонтрагентов", {}, 3000},
        {Kind::Catalogs, "Склады", {}, 12},
        {Kind::Catalogs, "Организации", {}, 3},
        {Kind::Catalogs, "Валюты", {}, 5},
        {Kind::Catalogs, "ЕдиницыИзмерения", {}, 40},
        {Kind::Catalogs, "Сотрудники", {}, 85},
        {Kind::Catalogs, "Пользователи", {}, 20},
        {Kind::Documents, "ЗаказКлиента", {"Товары"}, 4000},
        {Kind::Documents, "РеализацияТоваровУслуг", {"Товары", "Услуги"}, 5200},
        {Kind::Documents, "ПоступлениеТоваровУслуг", {"Товары"}, 1800},
        {Kind::Documents, "ПеремещениеТоваров", {"Товары"}, 600},
        {Kind::Documents, "ПриходныйКассовыйОрдер", {}, 2400},
        {Kind::Documents, "РасходныйКассовыйОрдер", {}, 1900},
        {Kind::Documents, "ИнвентаризацияТоваров", {"Товары"}, 24},
        {Kind::InfoRegs, "ЦеныНоменклатуры", {}, 18000},
        {Kind::InfoRegs, "КурсыВалют", {}, 1500},
        {Kind::AccumRegs, "ТоварыНаСкладах", {}, 30000},
        {Kind::AccumRegs, "Взаиморасчеты", {}, 9000},
        {Kind::AccumRegs, "Продажи", {}, 16000},
        {Kind::AccntRegs, "Хозрасчетный", {}, 12000},
        {Kind::Journals, "ТорговыеДокументы", {}, 11000},
        {Kind::Journals, "КассовыеДокументы", {}, 4300},
        {Kind::ChPlans, "ВидыСубконто", {}, 14},
        {Kind::AccountPlans, "Хозрасчетный", {}, 180},
        {Kind::Enums, "ВидыНоменклатуры", {}, 3},
        {Kind::Enums, "СтавкиНДС", {}, 4},
        {Kind::Enums, "ВидыДвиженийТоваров", {}, 2},
        {Kind::ExchangePlans, "ОбменСМагазином", {}, 4},
        {Kind::Constants, "ОсновнаяВалюта", {}, 1},
        {Kind::Constants, "ИспользоватьСкладскойУчет", {}, 1},
        {Kind::Constants, "ЗаголовокСистемы", {}, 1},
    };
    return objects;
}

// RandomName picks by the length of this array, so adding or removing a word changes the names
// even though the generator's seed stays the same.
const char* kWords[] = {"Альфа",  "Бета",   "Север",  "Восток", "Меридиан", "Вектор", "Гранит", "Кедр",
                        "Сокол",  "Орион",  "Полюс",  "Радуга", "Стрела",   "Титан",  "Урал",   "Фрегат",
                        "Эталон", "Янтарь", "Берёза", "Волга",  "Днепр",    "Ладога", "Онега",  "Печора"};

// Takes two draws, the word first and then a number from 0 to 999, giving for example "Позиция
// «Север-42»". Names can repeat, so nothing may use them as a unique key.
std::string RandomName(std::mt19937& rng, const char* prefix) {
    std::string s = prefix;
    s += " «";
    s += kWords[rng() % std::size(kWords)];
    s += "-";
    s += std::to_string(rng() % 1000);
    s += "»";
    return s;
}

// Spends one whole draw per byte and keeps its low eight bits: 16 bytes advance the generator by
// 16 steps.
fx::Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
    fx::Bytes b(n);
    for (auto& x : b) x = uint8_t(rng());
    return b;
}

// The length 16 has to agree with the 16 random bytes addRef generates and with the key length 16
// given wherever such a field is indexed.
fx::FieldDef Ref(const char* name) { return {name, "B", false, 16}; }

// The fields and records of one table of a given type word.
fx::TableLayout MakeTable(const std::string& tableName, const std::string& type, uint64_t records, std::mt19937& rng,
                          int& fieldNo) {
    // The add helpers below build the columns and the value generators side by side; a branch for
    // the type word then calls them in column order, and the loop at the end runs the generators
    // once per record. The caller's fieldNo is advanced for each numbered field, so those numbers
    // do not repeat from one table to the next.
    fx::TableLayout t;
    t.name = tableName;
    auto fld = [&](const char* kind, int len, bool nullable = false, int precision = 0) {
        return fx::FieldDef{"_Fld" + std::to_string(fieldNo++), kind, nullable, len, precision};
    };
    // Runs parallel to t.fields: gen[i] makes the value of field i. Every push to one needs a push
    // to the other, or the values slip into the wrong columns.
    std::vector<std::function<fx::Value()>> gen;
    auto addRef = [&](const char* name) {
        t.fields.push_back(Ref(name));
        gen.push_back([&rng] { return fx::Raw(RandomBytes(rng, 16)); });
    };
    // The value is a whole number below 1000000, at most six digits, whatever length and precision
    // the column declares.
    auto addNum = [&](int len, int prec) {
        t.fields.push_back(fld("N", len, false, prec));
        gen.push_back([&rng] { return fx::Num(int64_t(rng() % 1000000)); });
    };
    // An empty prefix selects the code form, otherwise the text is a random name. The prefix is
    // captured as a pointer, so it must outlive the generators; the callers pass literals.
    auto addText = [&](const char* name, int len, const char* prefix) {
        t.fields.push_back({name, "NVC", false, len});
        if (*prefix == 0) // codes and numbers: 00-000123
            gen.push_back([&rng] {
                // At most six digits, so the padding count 6 - n.size() cannot go below zero. 123
                // becomes 00-000123, nine characters, within the 11 that the code and number
                // columns declare.
                std::string n = std::to_string(rng() % 1000000);
                return fx::Text("00-" + std::string(6 - n.size(), '0') + n);
            });
        else
            gen.push_back([&rng, prefix] { return fx::Text(RandomName(rng, prefix)); });
    };
    auto addDate = [&](const char* name) {
        t.fields.push_back({name, "DT"});
        gen.push_back([&rng] {
            // Days stop at 28 so that the date exists in every month, February included. Years run
            // from 2020 to 2024. The braces fix the order of the draws from left to right, which
            // function arguments would not.
            return fx::Value(fx::DateTimeValue{2020 + int(rng() % 5), 1 + int(rng() % 12), 1 + int(rng() % 28),
                                               int(rng() % 24), int(rng() % 60), 0});
        });
    };
    auto addBool = [&](const char* name) {
        t.fields.push_back({name, "L"});
        gen.push_back([&rng] { return fx::Num(int64_t(rng() % 2)); });
    };
    auto addVersion = [&] {
        t.fields.push_back({"_Version", "RV"});
        gen.push_back([&rng] { return fx::Raw(RandomBytes(rng, 16)); });
    };

    // The order of the add calls is the order of the columns. Indexes refer to fields by name and
    // repeat their lengths, so a renamed or resized column has to be changed in both places. A
    // type word that matches no branch gets the settings layout at the end.
    if (type == "Reference" || type == "Acc" || type == "Chrc" || type == "Node") {
        addRef("_IDRRef");
        addVersion();
        addBool("_Marked");
        addRef("_PredefinedID");
        addText("_Code", 11, "");
        addText("_Description", 150, type == "Reference" ? "Позиция" : "Элемент");
        addText(("_Fld" + std::to_string(fieldNo++)).c_str(), 200, "Комментарий");
        t.indexes = {{"_IDRRef", true, {{"_IDRRef", 16}}},
                     {"_Code", false, {{"_Code", 11}}},
                     {"_Descr", false, {{"_Description", 150}}}};
    } else if (type == "Document") {
        addRef("_IDRRef");
        addVersion();
        addBool("_Marked");
        addDate("_Date_Time");
        addText("_Number", 11, "");
        addBool("_Posted");
        addRef(("_Fld" + std::to_string(fieldNo++) + "RRef").c_str());
        addNum(15, 2);
        addText(("_Fld" + std::to_string(fieldNo++)).c_str(), 300, "Документ");
        t.indexes = {{"_IDRRef", true, {{"_IDRRef", 16}}},
                     {"_Date", false, {{"_Date_Time", 7}, {"_IDRRef", 16}}},
                     {"_Number", false, {{"_Number", 11}}}};
    } else if (type == "VT") {
        addRef("_IDRRef");
        // Pushed by hand because no helper covers a 4-byte binary field; the generator on the next
        // line must stay with it. The same pairing holds for the other hand-made fields below.
        t.fields.push_back({"_KeyField", "B", false, 4});
        gen.push_back([&rng] { return fx::Raw(RandomBytes(rng, 4)); });
        t.fields.push_back({"_LineNo", "N", false, 5});
        gen.push_back([&rng] { return fx::Num(int64_t(1 + rng() % 40)); });
        addRef(("_Fld" + std::to_string(fieldNo++) + "RRef").c_str());
        addNum(15, 3);
        addNum(15, 2);
        addNum(15, 2);
        t.indexes = {{"_IDRRef_KeyField", true, {{"_IDRRef", 16}, {"_KeyField", 4}}}};
    } else if (type == "InfoRg") {
        addDate("_Period");
        addRef(("_Fld" + std::to_string(fieldNo++) + "RRef").c_str());
        addRef(("_Fld" + std::to_string(fieldNo++) + "RRef").c_str());
        addNum(15, 2);
        t.indexes = {{"_ByPeriod", true, {{"_Period", 7}}}, {"_ByDims", false, {{"_Period", 7}}}};
    } else if (type == "AccumRg" || type == "AccRg") {
        addDate("_Period");
        addRef("_RecorderRRef");
        t.fields.push_back({"_LineNo", "N", false, 9});
        gen.push_back([&rng] { return fx::Num(int64_t(1 + rng() % 100)); });
        addBool("_Active");
        addRef(("_Fld" + std::to_string(fieldNo++) + "RRef").c_str());
        addRef(("_Fld" + std::to_string(fieldNo++) + "RRef").c_str());
        addNum(15, 3);
        addNum(15, 2);
        t.indexes = {{"_ByRecorder", true, {{"_RecorderRRef", 16}, {"_LineNo", 9}}},
                     {"_ByPeriod", false, {{"_Period", 7}}}};
    } else if (type == "AccumRgT" || type == "AccRgED") {
        addDate("_Period");
        addRef(("_Fld" + std::to_string(fieldNo++) + "RRef").c_str());
        addNum(21, 3);
        addNum(21, 2);
        t.fields.push_back({"_Splitter", "N", false, 10});
        gen.push_back([&rng] { return fx::Num(int64_t(rng() % 10)); });
        t.indexes = {{"_ByDims", true, {{"_Period", 7}}}};
    } else if (type == "DocumentJournal") {
        addRef("_DocumentRRef");
        addDate("_Date_Time");
        addText("_Number", 11, "");
        addBool("_Posted");
        t.indexes = {{"_ByDoc", true, {{"_DocumentRRef", 16}}}, {"_ByDate", false, {{"_Date_Time", 7}}}};
    } else if (type == "Enum") {
        addRef("_IDRRef");
        t.fields.push_back({"_EnumOrder", "N", false, 10});
        gen.push_back([&] { return fx::Num(int64_t(rng() % 10)); });
        t.indexes = {{"_IDRRef", true, {{"_IDRRef", 16}}}};
    } else if (type == "Const") {
        t.fields.push_back({"_RecordKey", "B", false, 1});
        gen.push_back([] { return fx::Raw({0}); });
        addBool(("_Fld" + std::to_string(fieldNo++)).c_str());
    } else {
        // The database's own settings tables.
        t.fields = {{"_UserId", "NVC", false, 64},
                    {"_ObjectKey", "NVC", false, 256},
                    {"_SettingsKey", "NVC", false, 256},
                    {"_Version", "B", false, 16},
                    {"_SettingsPresentation", "NVC", false, 1024},
                    {"_SettingsData", "I", true}};
        t.indexes = {{"_ByKey", true, {{"_UserId", 64}, {"_ObjectKey", 256}}}};
        // Replaces the whole generator list, as the field list above was replaced: six entries for
        // six fields, in the same order.
        gen = {[] { return fx::Text("Администратор"); },
               [&rng] { return fx::Text(RandomName(rng, "Форма")); },
               [] { return fx::Text(""); },
               [&rng] { return fx::Raw(RandomBytes(rng, 16)); },
               [&rng] { return fx::Text(RandomName(rng, "Настройка")); },
               [&rng] { return fx::Blob(RandomBytes(rng, 200 + rng() % 3000)); }};
    }
    // Pictures of goods: blobs in the catalog of goods.
    if (type == "Reference" && records > 5000) {
        // Among the catalogs listed in DemoObjects only the one with 6000 records passes the
        // limit. The column goes in after the branch has run, so it is the last one in the record.
        t.fields.push_back({"_Fld" + std::to_string(fieldNo++), "I", true});
        gen.push_back([&rng] {
            // Remainders 1 and 2 give null, so about two records in three have no picture; the
            // others hold 500 to 6499 bytes.
            if (rng() % 3) return fx::Null();
            return fx::Blob(RandomBytes(rng, 500 + rng() % 6000));
        });
    }
    // Deleted goods took their pictures with them: the chunks are free now.
    if (type == "Reference" && records > 5000) t.freeChunks = 2400;
    // Registers that were re-posted often keep a few free index blocks.
    if (type == "AccumRg" && records > 20000) t.freeIndexBlocks = 6;
    // About 4% deleted records, more in the busy registers.
    const uint32_t deletedPerMille = type.starts_with("Accum") ? 90 : 40;
    // Each record draws its deleted flag first and then its values in column order. An extra draw
    // anywhere in here changes all the random data that follows.
    for (uint64_t k = 0; k < records; ++k) {
        fx::RecordSlot r;
        // With 90 per mille, remainders 0 to 89 mark the record deleted, about 9%. Only types
        // beginning with "Accum" get that rate; AccRg and AccRgED stay at 40.
        r.deleted = rng() % 1000 < deletedPerMille;
        for (auto& g : gen) r.values.push_back(g());
        if (r.deleted) {
            // A deleted record keeps its plain values but no blob. The blob has been drawn by now
            // and is dropped, so the flag does not alter how many draws the record uses.
            for (auto& v : r.values)
                if (std::holds_alternative<fx::BlobValue>(v)) v = fx::Null();
        }
        t.records.push_back(std::move(r));
    }
    return t;
}

// Makes a table without records or indexes; the caller adds them through db.tables.back() before
// the next table is pushed.
fx::TableLayout SystemTable(const char* name, std::vector<fx::FieldDef> fields) {
    fx::TableLayout t;
    t.name = name;
    t.fields = std::move(fields);
    return t;
}

} // namespace

namespace {
// What lies at path already: nothing, a 1C database (the first bytes of a
// regular file), or something else. Only a regular file is read: a FIFO or a
// device is never opened here.
enum class TTarget { None, Database, Other };

TTarget TargetAt(const std::string& path) {
    // The path's bytes are taken as UTF-8 through char8_t, not in the platform's narrow encoding,
    // which matters for Cyrillic names on Windows.
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    // This follows symbolic links, so a link to a database counts as a database. The error_code
    // form reports a failure through ec instead of throwing.
    const auto status = std::filesystem::status(p, ec);
    if (ec || !std::filesystem::exists(status)) {
        // A dangling symbolic link still names something.
        return std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec)) ? TTarget::Other : TTarget::None;
    }
    if (!std::filesystem::is_regular_file(status)) return TTarget::Other;
    char head[8] = {};
    std::ifstream f(p, std::ios::binary);
    f.read(head, sizeof head);
    // The count is checked as well as the bytes: an empty file or one shorter than eight bytes is
    // Other.
    return f.gcount() == 8 && std::memcmp(head, "1CDBMSV8", 8) == 0 ? TTarget::Database : TTarget::Other;
}
} // namespace

// Refuses a bad target before any work is done, by throwing EOutputError. force lets it replace a
// file of another kind, but an existing database is refused even with force.
void MakeDemoDatabase(const std::string& path, bool force) {
    switch (TargetAt(path)) {
    case TTarget::Database:
        throw EOutputError("Файл \"" + path +
                           "\" — это база данных 1С: демонстрационная база поверх неё не записывается");
    case TTarget::Other:
        if (!force)
            throw EOutputError("Файл \"" + path +
                               "\" уже есть: чтобы заменить его демонстрационной базой, добавьте --force");
        break;
    case TTarget::None: break;
    }
    // The seed is fixed, so each run draws the same sequence. Values are reduced with % and not
    // with the standard distributions, whose results may differ between libraries.
    std::mt19937 rng(20261221);
    fx::ConfigBuilder builder;
    builder.ConfigName("ТорговляДемо").ConfigGuid(fx::MakeGuid(900001)).MainFileGuid(fx::MakeGuid(900002));
    // Objects and sections use seeds 1000 to 1041, well clear of the two seeds above.
    uint32_t seed = 1000;
    for (const auto& o : DemoObjects()) {
        fx::ConfigObject obj(o.name, fx::MakeGuid(seed++));
        for (const char* s : o.sections) obj.tabularSections.emplace_back(s, fx::MakeGuid(seed++));
        builder.Add(o.kind, obj);
    }
    const fx::ConfigFiles files = builder.Build();

    // Records per object GUID, to size each object's tables.
    std::map<std::string, uint64_t> recordsOf;
    // Back to the first pass's starting value: this loop must take seeds in exactly the same
    // order, object then sections, or the record counts land on other objects. GUIDs are the key
    // because names repeat: "Хозрасчетный" is listed twice, with 12000 and with 180 records.
    seed = 1000;
    for (const auto& o : DemoObjects()) {
        recordsOf[fx::MakeGuid(seed++)] = o.records;
        // Three section rows per owner record: 6000 goods give 18000 rows in each of their two
        // section tables.
        for (std::size_t i = 0; i < o.sections.size(); ++i) recordsOf[fx::MakeGuid(seed++)] = o.records * 3;
    }

    fx::DbLayout db;
    db.layout = fx::Layout::Newer;
    db.pageSize = 8192;
    // Pages left over from a deleted batch of documents.
    db.freePages.count = 180;
    db.tables.push_back(
        SystemTable("IBVERSION", {{"IBVERSION", "N", false, 10}, {"PLATFORMVERSIONREQ", "N", false, 10}}));
    db.tables.back().records.push_back({false, {fx::Num(5), fx::Num(80316)}, {}});
    db.tables.push_back(fx::ConfigTable(files, fx::ConfigLayout::Rows));
    db.tables.push_back(fx::ConfigStyleTable("CONFIGSAVE", {}));
    db.tables.push_back(fx::ParamsTable(files));
    db.tables.push_back(fx::ConfigStyleTable("FILES", {}));
    db.tables.push_back(SystemTable(
        "V8USERS", {{"ID", "B", false, 16}, {"NAME", "NVC", false, 64}, {"DESCR", "NVC", false, 128}, {"DATA", "I"}}));
    db.tables.back().indexes = {{"NAME", false, {{"NAME", 64}}}};
    for (const char* u : {"Администратор", "Кладовщик", "Менеджер"})
        db.tables.back().records.push_back(
            {false, {fx::Raw(RandomBytes(rng, 16)), fx::Text(u), fx::Text(u), fx::Blob(RandomBytes(rng, 900))}, {}});

    // One table per DBNames line; a tabular section's table is named after
    // its owner's table.
    int fieldNo = 5000;
    // The owner carries over from line to line, so a VT line must come after the line of the
    // object it belongs to.
    std::string ownerTable;
    std::string ownerGuid;
    for (const auto& line : files.dbNamesLines) {
        if (line.type == "Fld" || line.type == "LineNo") continue;
        std::string name;
        if (line.type == "VT") {
            name = ownerTable + "_VT" + line.number;
        } else if (line.guid == "00000000-0000-0000-0000-000000000000") {
            // The database's own tables carry no number: _SYSTEMSETTINGS.
            name = "_";
            name += AsciiUpper(line.type);
        } else {
            name = "_" + line.type + line.number;
            // Only the first line of a GUID names the owner. Further tables of the same object get
            // their own names but leave ownerTable alone, so a later section still attaches to the
            // main table: _Reference12 with section 15 gives _Reference12_VT15.
            if (line.guid != ownerGuid) {
                ownerGuid = line.guid;
                ownerTable = name;
            }
        }
        auto it = recordsOf.find(line.guid);
        // A GUID outside the object list, such as the all-zero one of the settings tables, gets
        // three records.
        uint64_t records = it != recordsOf.end() ? it->second : 3;
        // Totals are a quarter of the movements, in whole numbers: 30000 gives 7500, while the
        // fallback of 3 would give 0.
        if (line.type == "AccumRgT" || line.type == "AccRgED") records /= 4;
        db.tables.push_back(MakeTable(name, line.type, records, rng, fieldNo));
    }
    // Whole or not at all: a full disk leaves what was there before.
    const fx::Bytes image = fx::BuildImage(db);
    // The view only borrows the image's bytes, so image must live until the call returns. The
    // explicit size keeps zero bytes inside the image from ending it early.
    WriteOutputFile(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), "");
}

} // namespace morvane::cli
