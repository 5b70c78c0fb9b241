// The fields the platform itself puts into its tables are named by their
// meaning in the configuration language, in tables as the platform lays them
// out (written by our writer) and in
// the real samples, with or without a configuration.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "analysis/Analysis.h"
#include "analysis/fields/FieldReport.h"
#include "tests/core/FixtureSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// One field of a table, used twice: TableOf builds the field from the first three members, and the
// test compares attribute with the report. Length 0 goes with types that have no length, and an
// empty attribute means that the report must leave the field unnamed.
struct TNamed {
    const char* field;
    const char* type;
    int length;
    const char* attribute;
};

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which a signed char gives for
    // bytes above 127.
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The descriptions write field names in capitals.
fx::TableLayout TableOf(const std::string& name, const std::vector<TNamed>& fields) {
    fx::TableLayout t;
    t.name = Upper(name);
    for (const TNamed& f : fields) t.fields.push_back({Upper(f.field), f.type, false, f.length});
    t.records.push_back({false, {}, {}});
    return t;
}

// Attribute of every field of the table, by field name.
std::map<std::string, std::string> Attributes(const TAnalysis& a, const TV8Table& t) {
    // Hidden rows are skipped, so the size of the map can be compared with the number of fields
    // the test wrote. Two fields of one name would merge into a single entry.
    std::map<std::string, std::string> out;
    for (const TFieldRow& f : MakeFieldReport(a, t).Fields)
        if (!f.Hidden) out[f.Name] = f.Attribute;
    return out;
}

} // namespace

TEST(StandardFields, TablesAsThePlatformLaysThemOut) {
    struct Case {
        std::string table;
        std::vector<TNamed> fields;
    };
    // A recorder takes two fields: _RecorderTRef for the kind of reference, which gets a suffix,
    // and _RecorderRRef for the reference itself, which does not. _LineNo and _LineNo22 share one
    // name, and so do _IDRRef and _Document20_IDRRef: neither the number nor the owner's prefix
    // counts.
    const Case cases[] = {
        {"_Reference9",
         {{"_IDRRef", "B", 16, "Ссылка"},
          {"_Version", "RV", 0, "ВерсияДанных"},
          {"_Marked", "L", 0, "ПометкаУдаления"},
          {"_PredefinedID", "B", 16, "Предопределенный"},
          {"_ParentIDRRef", "B", 16, "Родитель"},
          {"_OwnerIDRRef", "B", 16, "Владелец"},
          {"_Folder", "L", 0, "ЭтоГруппа"},
          {"_Code", "NVC", 9, "Код"},
          {"_Description", "NVC", 25, "Наименование"},
          {"_Fld10", "N", 10, ""}}}, // no configuration: no name for it
        {"_Document20",
         {{"_IDRRef", "B", 16, "Ссылка"},
          {"_Date_Time", "DT", 0, "Дата"},
          {"_NumberPrefix", "DT", 0, "ПрефиксНомера"},
          {"_Number", "NVC", 11, "Номер"},
          {"_Posted", "L", 0, "Проведен"}}},
        {"_Document20_VT21",
         {{"_Document20_IDRRef", "B", 16, "Ссылка"},
          {"_KeyField", "B", 4, "КлючСтроки"},
          {"_LineNo22", "N", 5, "НомерСтроки"}}},
        {"_AccumRg30",
         {{"_Period", "DT", 0, "Период"},
          {"_RecorderTRef", "B", 4, "Регистратор (вид ссылки)"},
          {"_RecorderRRef", "B", 16, "Регистратор"},
          {"_LineNo", "N", 9, "НомерСтроки"},
          {"_Active", "L", 0, "Активность"},
          {"_RecordKind", "N", 1, "ВидДвижения"}}},
        {"_Enum40", {{"_IDRRef", "B", 16, "Ссылка"}, {"_EnumOrder", "N", 10, "Порядок"}}},
        {"_InfoRg50", {{"_Period", "DT", 0, "Период"}, {"_Fld51", "N", 10, ""}}},
    };
    // The same tables are written in both file layouts, and the names must not depend on the
    // layout.
    for (const auto layout : {fx::Layout::Older, fx::Layout::Newer}) {
        fx::DbLayout db;
        db.layout = layout;
        for (const Case& c : cases) db.tables.push_back(TableOf(c.table, c.fields));
        TAnalysis a;
        ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(fx::BuildImage(db)), "standard.1CD", true));
        for (const Case& c : cases) {
            // The table was written in capitals and is looked up in mixed case, so TableByName has
            // to match without regard to case.
            const TV8Table* t = a.Manager()->Tables().TableByName(c.table);
            ASSERT_NE(t, nullptr) << c.table;
            const auto names = Attributes(a, *t);
            // With equal sizes, finding each expected field below also proves that the table shows
            // no other field.
            ASSERT_EQ(names.size(), c.fields.size()) << c.table;
            for (const TNamed& f : c.fields) {
                const std::string upper = Upper(f.field);
                const auto it = names.find(upper);
                ASSERT_NE(it, names.end()) << c.table << "." << upper;
                EXPECT_EQ(it->second, f.attribute) << c.table << "." << upper;
            }
        }
    }
}

// The real samples: every catalog's and document's main table names its
// standard fields, configuration or none.
TEST(StandardFields, TheRealSamples) {
    MORVANE_REQUIRE_REALDB();
    const std::map<std::string, std::string> catalog = {{"_IDRREF", "Ссылка"},
                                                        {"_VERSION", "ВерсияДанных"},
                                                        {"_MARKED", "ПометкаУдаления"},
                                                        {"_CODE", "Код"},
                                                        {"_DESCRIPTION", "Наименование"}};
    const std::map<std::string, std::string> document = {
        {"_IDRREF", "Ссылка"}, {"_DATE_TIME", "Дата"}, {"_NUMBER", "Номер"}, {"_POSTED", "Проведен"}};
    // regex_match needs the whole name to fit, so _Document20 is taken and its tabular section
    // _Document20_VT21 is not.
    const std::regex catalogTable("_Reference[0-9]+", std::regex::icase);
    const std::regex documentTable("_Document[0-9]+", std::regex::icase);
    std::size_t checked = 0;
    for (const std::string& path : RealDatabases()) {
        SCOPED_TRACE(path);
        TAnalysis a;
        ASSERT_TRUE(a.LoadDatabase(path, false));
        for (const auto& t : a.Manager()->Tables().Items) {
            const std::map<std::string, std::string>* want = std::regex_match(t->Name, catalogTable)    ? &catalog
                                                             : std::regex_match(t->Name, documentTable) ? &document
                                                                                                        : nullptr;
            if (!want) continue;
            for (const auto& [field, attribute] : Attributes(a, *t)) {
                const auto it = want->find(field);
                // A table also has fields that are not in the list, such as _FLD10; they are
                // passed over.
                if (it == want->end()) continue;
                EXPECT_EQ(attribute, it->second) << t->Name << "." << field;
                ++checked;
            }
        }
    }
    // A standard field that a table lacks goes unnoticed above, so this count is what shows that
    // enough were compared.
    EXPECT_GT(checked, 100u);
}
