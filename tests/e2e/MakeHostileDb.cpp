// Writes a small database whose table and object names are made to break
// the exports' markup: HTML and XML tags, quotes, RTF braces and control
// words, spreadsheet formulas, very long names. (Object names keep clear of
// quotes and braces, which the configuration's own brace text cannot hold.) The end-to-end checks open
// its exports in their real readers.
//   make-hostile-db FILE
#include <cstdio>
#include <exception>
#include <string>

#include "testdb/ConfigBuilder.h"
#include "testdb/ConfigTables.h"
#include "testdb/DbWriter.h"

namespace fx = morvane::fixtures;

namespace {
fx::TableLayout DataTable(const std::string& name, uint64_t records) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"_IDRRef", "B", false, 16}, {"_Description", "NVC", false, 50}};
    t.bulk = fx::BulkRecords{records, 0, {}, {}};
    return t;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-hostile-db FILE\n");
        return 2;
    }
    try {
        fx::ConfigBuilder b;
        b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("<script>alert(1)</script>", fx::MakeGuid(110)));
        b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("=HYPERLINK(1)&A1", fx::MakeGuid(111)));
        b.Add(fx::ConfigKind::Documents, fx::ConfigObject("Заказ\\rtf1 \\par\\b", fx::MakeGuid(112)));
        b.Add(fx::ConfigKind::Catalogs,
              fx::ConfigObject("ОченьДлинноеИмяСправочникаКотороеНеПомещаетсяВКолонкуНиВОдномФормате",
                               fx::MakeGuid(113)));
        const fx::ConfigFiles files = b.Build();
        fx::DbLayout file;
        file.tables.push_back(fx::ConfigTable(files, fx::ConfigLayout::Rows));
        file.tables.push_back(fx::ParamsTable(files));
        file.tables.push_back(DataTable(files.KeyOf(fx::MakeGuid(110), "Reference"), 300));
        file.tables.push_back(DataTable(files.KeyOf(fx::MakeGuid(111), "Reference"), 200));
        file.tables.push_back(DataTable(files.KeyOf(fx::MakeGuid(112), "Document"), 120));
        file.tables.push_back(DataTable(files.KeyOf(fx::MakeGuid(113), "Reference"), 80));
        // Tables nothing names, their own names hostile.
        file.tables.push_back(DataTable("<img src=x onerror=alert(2)>", 40));
        file.tables.push_back(DataTable("\"quoted\" & 'apos' </td></tr>", 30));
        file.tables.push_back(DataTable("+SUM(A1:A9)", 20));
        file.tables.push_back(DataTable("-2+3", 10));
        fx::WriteDatabase(argv[1], file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-hostile-db: %s\n", e.what());
        return 1;
    }
    return 0;
}
