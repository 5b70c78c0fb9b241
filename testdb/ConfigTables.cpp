#include "testdb/ConfigTables.h"

#include "testdb/ContainerWriter.h"
#include "testdb/Deflate.h"

namespace morvane::fixtures {

TableLayout ConfigStyleTable(const std::string& name, const std::vector<ConfigRow>& rows) {
    TableLayout t;
    t.name = name;
    t.fields = {{"FILENAME", "NVC", false, 128, 0, false},
                {"CREATION", "DT"},
                {"MODIFIED", "DT"},
                {"ATTRIBUTES", "N", false, 5},
                {"DATASIZE", "N", false, 20},
                {"BINARYDATA", "I"},
                {"PARTNO", "N", false, 10}};
    t.indexes = {{"BYNAMENO_" + name, false, {{"FILENAME", 128}, {"PARTNO", 0}}}};
    for (const auto& r : rows) {
        RecordSlot rec;
        rec.deleted = r.deleted;
        rec.values = {Text(r.fileName), DateTimeValue{2024, 5, 17, 10, 30, 0}, DateTimeValue{2024, 5, 17, 10, 30, 0},
                      Num(0),           Num(int64_t(r.stored.size())),         Blob(r.stored),
                      Num(r.partNo)};
        t.records.push_back(std::move(rec));
    }
    return t;
}

std::vector<ConfigRow> ConfigRows(const ConfigFiles& files, ConfigLayout layout) {
    std::vector<ConfigRow> rows;
    if (layout == ConfigLayout::Rows) {
        // "root" first, then the main file and the object files, as the platform lists them.
        rows.push_back({"root", DeflateRaw(files.files.at("root"))});
        for (const auto& [name, bytes] : files.files)
            if (name != "root") rows.push_back({name, DeflateRaw(bytes)});
        return rows;
    }
    // Packed: "root" and the main file stored as they are, object files packed.
    ContainerWriter writer;
    writer.Add("root", files.files.at("root"));
    writer.Add(files.mainFileName, files.files.at(files.mainFileName));
    for (const auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName)
            writer.AddPacked(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    rows.push_back({"metadata", DeflateRaw(writer.Bytes())});
    return rows;
}

TableLayout ConfigTable(const ConfigFiles& files, ConfigLayout layout) {
    return ConfigStyleTable("CONFIG", ConfigRows(files, layout));
}

TableLayout ParamsTable(const ConfigFiles& files) {
    std::vector<ConfigRow> rows;
    rows.push_back({"ibparams.inf", DeflateRaw(WithBom("{1,0}"))});
    rows.push_back({"DBNames", DeflateRaw(WithBom(files.dbNames))});
    rows.push_back({"locale.inf", DeflateRaw(WithBom("{\"ru_RU\",0}"))});
    return ConfigStyleTable("PARAMS", rows);
}

} // namespace morvane::fixtures
