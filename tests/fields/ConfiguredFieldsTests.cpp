// Attribute names and figures on a database with a configuration: a catalog
// with a plain attribute, a composite-type attribute and a tabular section
// with an attribute of its own, in both file layouts and both ways of
// storing the configuration.
#include <gtest/gtest.h>

#include "analysis/Analysis.h"
#include "testdb/ConfigTables.h"
#include "analysis/fields/FieldReport.h"
#include "tests/core/FixtureSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Each GUID goes into the test database twice: in a DBNames line that gives it a field number, and
// in the catalog's object file that gives it a name. The report has to join the two, for instance
// 900 to "Вес" through kAttr.
const std::string kAttr = "3a000000-0000-4000-8000-000000000001";      // Вес
const std::string kComposite = "3a000000-0000-4000-8000-000000000002"; // Значение
const std::string kRowAttr = "3a000000-0000-4000-8000-000000000003";   // Штрихкод

// Adds a child group to the object file's top group, as the platform lists
// a catalog's attributes: {GUID,n,{{...{k,{form,0,GUID},"Name",...}}}}.
void AddAttributes(fx::ConfigFiles& f, const std::string& file, const std::string& groups) {
    // The last brace in the text closes the top group, so groups goes in as that group's last
    // child, and a second call adds its group after the first. at() throws when the build made no
    // such file.
    std::vector<uint8_t>& bytes = f.files.at(file);
    std::string text(bytes.begin(), bytes.end());
    const std::size_t close = text.rfind('}');
    text.insert(close, "," + groups);
    bytes.assign(text.begin(), text.end());
}

// With form "0" and the name "Вес" this gives {3,{0,0,GUID},"Вес",{1,"ru","Вес"},"",0,0}. The form
// number just before the GUID's zero is what differs between the two runs of the test.
std::string Attribute(const std::string& form, const std::string& guid, const std::string& name) {
    return "{3,{" + form + ",0," + guid + "},\"" + name + "\",{1,\"ru\",\"" + name + "\"},\"\",0,0}";
}

} // namespace

TEST(ConfiguredFields, AttributesOfACatalogAndItsTabularSection) {
    for (const std::string form : {"0", "1"}) { // older versions, 8.3.8 and later
        fx::ConfigBuilder b;
        fx::ConfigObject catalog("Товары", "3a000000-0000-4000-8000-0000000000aa");
        catalog.tabularSections.push_back({"Штрихкоды", "3a000000-0000-4000-8000-0000000000ab"});
        b.Add(fx::ConfigKind::Catalogs, catalog);
        // The number completes the column name: "Fld" and "900" belong to column _Fld900. No line
        // is added for 904, which leaves _Fld904 without an attribute name in the report.
        b.AddDBNamesLine({kAttr, "Fld", "900"});
        b.AddDBNamesLine({kComposite, "Fld", "901"});
        b.AddDBNamesLine({kRowAttr, "Fld", "902"});
        b.AddDBNamesLine({"3a000000-0000-4000-8000-0000000000ab", "LineNo", "903"});
        fx::ConfigFiles f = b.Build();
        AddAttributes(f, catalog.guid,
                      "{cf4abea7-37b2-11d4-940f-008048da11f9,2,{{5,{27,{2," + Attribute(form, kAttr, "Вес") +
                          "}}}},{{5,{27,{2," + Attribute(form, kComposite, "Значение") + "}}}}}");
        // The section's attributes stand inside the section's own node; any
        // place in the object's file names them.
        AddAttributes(f, catalog.guid,
                      "{888744e1-b616-11d4-9436-004095e12fc7,1,{{5,{27,{2," + Attribute(form, kRowAttr, "Штрихкод") +
                          "}}}}}");
        const std::string ref = f.KeyOf(catalog.guid, "Reference");
        // The section's table name is the catalog's table name followed by the section's own key.
        const std::string vt = ref + f.KeyOf("3a000000-0000-4000-8000-0000000000ab", "VT");
        ASSERT_NE(ref, "?");

        fx::TableLayout t;
        t.name = ref;
        // The composite attribute spreads over three columns, _TYPE, _N and _RRRef, that share
        // number 901. Their suffixes decide which note in brackets follows the name in the report.
        t.fields = {{"_IDRRef", "B", false, 16},   {"_Fld900", "N", false, 10, 3},    {"_Fld901_TYPE", "B", false, 1},
                    {"_Fld901_N", "N", false, 10}, {"_Fld901_RRRef", "B", false, 16}, {"_Fld904", "I", true}};
        // Record 2 has a NULL in _Fld904, records 1 and 3 a one-byte blob; the blob figures
        // checked below come from this.
        for (int k = 1; k <= 3; ++k)
            t.records.push_back({false,
                                 {fx::Raw(fx::Bytes(16, uint8_t(k))), fx::Num(k * 1000), fx::Raw({2}), fx::Num(k),
                                  fx::Raw(fx::Bytes(16, 0)), k == 2 ? fx::Null() : fx::Blob("x")},
                                 {}});
        fx::TableLayout rows;
        rows.name = vt;
        rows.fields = {{ref + "_IDRRef", "B", false, 16},
                       {"_KeyField", "B", false, 4},
                       {"_LineNo903", "N", false, 5},
                       {"_Fld902", "NVC", false, 13}};
        // The row's first column repeats the 16 id bytes of catalog record 1, its owner.
        rows.records.push_back(
            {false, {fx::Raw(fx::Bytes(16, 1)), fx::Raw({0, 0, 0, 1}), fx::Num(1), fx::Text("4600000000017")}, {}});

        // Together with form this makes eight databases; the trace prints the three numbers so
        // that a failure can be placed. f, t and rows are built once per form and reused for all
        // four combinations.
        for (auto layout : {fx::Layout::Older, fx::Layout::Newer}) {
            for (auto config : {fx::ConfigLayout::Rows, fx::ConfigLayout::Packed}) {
                SCOPED_TRACE(form + "/" + std::to_string(int(layout)) + "/" + std::to_string(int(config)));
                fx::DbLayout db;
                db.layout = layout;
                db.tables = {fx::ConfigTable(f, config), fx::ParamsTable(f), t, rows};
                TAnalysis a;
                ASSERT_TRUE(a.LoadDatabase(std::make_shared<TMemorySource>(fx::BuildImage(db)), "t.1CD", true));
                ASSERT_TRUE(a.Config().Loaded) << a.Config().Error;
                const TFieldReport r = MakeFieldReport(a, *a.Manager()->Tables().TableByName(ref));
                EXPECT_EQ(r.Object, "Справочники.Товары");
                const std::vector<std::string> want = {
                    "Ссылка", "Вес", "Значение (тип)", "Значение (число)", "Значение (ссылка)", ""};
                ASSERT_EQ(r.Fields.size(), want.size());
                for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r.Fields[i].Attribute, want[i]) << i;
                EXPECT_EQ(r.LiveRecords, 3u);
                // A 10-digit number takes 6 bytes in a record, and three records are live.
                EXPECT_EQ(r.Fields[1].RecordBytes, 3u * 6);
                EXPECT_EQ(r.Fields[5].Blob.Blobs, 2u);
                EXPECT_EQ(r.Fields[5].Blob.Nulls, 1u);
                EXPECT_EQ(r.Fields[5].Blob.Bytes, 2u);

                const TFieldReport s = MakeFieldReport(a, *a.Manager()->Tables().TableByName(vt));
                EXPECT_EQ(s.Object, "Справочники.Товары.ТабличныеЧасти.Штрихкоды");
                // The names follow the order of rows.fields; of the four, just the last is an
                // attribute named in the object file.
                const std::vector<std::string> section = {"Ссылка", "КлючСтроки", "НомерСтроки", "Штрихкод"};
                ASSERT_EQ(s.Fields.size(), section.size());
                for (std::size_t i = 0; i < section.size(); ++i) EXPECT_EQ(s.Fields[i].Attribute, section[i]) << i;
            }
        }
    }
}
