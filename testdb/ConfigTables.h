#pragma once
// The system tables that carry a configuration into a test database:
// CONFIG (one file per row, or one packed "metadata" row holding a whole
// container) and PARAMS with its "DBNames" row, shaped like the platform's:
//   FILENAME NVC(128), CREATION DT, MODIFIED DT, ATTRIBUTES N(5),
//   DATASIZE N(20), BINARYDATA I, PARTNO N(10); index on (FILENAME, PARTNO).
// Blobs are raw-deflate packed, as the platform stores them.
#include <string>
#include <vector>

#include "testdb/ConfigBuilder.h"
#include "testdb/DbWriter.h"

namespace morvane::fixtures {

enum class ConfigLayout { Rows, Packed };

struct ConfigRow {
    std::string fileName;
    Bytes stored; // BINARYDATA as stored (already packed or not)
    bool deleted = false;
    int64_t partNo = 0;
};

// A CONFIG-shaped table named name with these rows.
TableLayout ConfigStyleTable(const std::string& name, const std::vector<ConfigRow>& rows);

// The configuration's files as CONFIG rows of the given layout.
std::vector<ConfigRow> ConfigRows(const ConfigFiles& files, ConfigLayout layout);

// CONFIG with the configuration, PARAMS with its DBNames row (and a few
// other rows as the platform keeps there).
TableLayout ConfigTable(const ConfigFiles& files, ConfigLayout layout);
TableLayout ParamsTable(const ConfigFiles& files);

} // namespace morvane::fixtures
