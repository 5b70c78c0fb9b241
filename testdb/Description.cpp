// Table description text in the brace notation the platform writes:
//   {"NAME",0,
//   {"Fields",
//   {"F","NVC",0,25,0,"CS"},
//   ...
//   },
//   {"Indexes",
//   {"BYNAME",0,
//   {"F",25}
//   }
//   },
//   {"Recordlock","0"},
//   {"Files",data,blob,index}
//   }
// Lines end in LF; no terminating zero.
#include "testdb/DbWriter.h"

namespace morvane::fixtures {
namespace {

std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string DescriptionText(const TableLayout& t, uint32_t dataPage, uint32_t blobPage, uint32_t indexPage) {
    std::string s = "{" + Quoted(t.name) + ",0,\n";

    s += "{\"Fields\"";
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        const auto& f = t.fields[i];
        s += ",\n";
        s += "{" + Quoted(f.name) + "," + Quoted(f.type) + "," + (f.nullable ? "1" : "0") + "," +
             std::to_string(f.length) + "," + std::to_string(f.precision) + "," +
             (f.caseSensitive ? "\"CS\"" : "\"CI\"") + "}";
    }
    s += t.fields.empty() ? "},\n" : "\n},\n";

    s += "{\"Indexes\"";
    for (const auto& ix : t.indexes) {
        s += ",\n{" + Quoted(ix.name) + "," + (ix.primary ? "1" : "0");
        for (const auto& f : ix.fields) s += ",\n{" + Quoted(f.field) + "," + std::to_string(f.length) + "}";
        s += "\n}";
    }
    s += t.indexes.empty() ? "},\n" : "\n},\n";

    s += std::string("{\"Recordlock\",") + (t.recordLock ? "\"1\"" : "\"0\"") + "},\n";
    s += "{\"Files\"," + std::to_string(dataPage) + "," + std::to_string(blobPage) + "," + std::to_string(indexPage) +
         "}\n}";
    return s;
}

} // namespace morvane::fixtures
