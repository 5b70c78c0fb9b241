#pragma once
// The database tables of a benchmark database: the platform's own tables
// and, for the configuration's objects, tables named as the platform names
// them (_Reference12, _Document40, _Document40_VT43, _InfoRg77, ...), with
// the fields, indexes and record counts of a working business database.
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bigdb/BigDbOptions.h"
#include "testdb/ConfigBuilder.h"
#include "testdb/DbWriter.h"

namespace morvane::bench {

// A table a configuration object owns, as its DBNames lines name it.
struct ObjectTableName {
    std::string name;   // "_Document40_VT43"
    std::string type;   // type word of its own line: "Document", "VT", ...
    std::string guid;   // the object's (or tabular section's) GUID
    bool first = false; // the first table of its object
};

// Every table the DBNames lines give, in line order: each object's own
// tables, its tabular sections behind it. Field and line-number lines and
// the database's own lines (zero GUID) make no table.
std::vector<ObjectTableName> TablesOfConfiguration(const std::vector<fixtures::DBNamesLine>& lines);

// Picks `count` of them (all for 0 or more than there are), first tables
// of objects before the others, keeping line order.
std::vector<ObjectTableName> PickTables(const std::vector<ObjectTableName>& all, uint64_t count);

// Record counts: enums a few values, constants one record, the rest of
// `records` spread over the other tables as a Zipf law over a seeded order
// (a few tables hold most records, as registers and their documents do).
std::vector<uint64_t> SpreadRecords(const std::vector<ObjectTableName>& tables, uint64_t records, uint64_t seed);

struct TableSizing {
    uint64_t deleteEvery = 0;      // every k-th slot deleted (0: none)
    double meanRecordLength = 135; // bytes per record over all records; 0 keeps the drawn lengths
    double blobShare = 0.08;       // blob bytes per byte of record data
};

// The table descriptions with bulk records: fields sized to a record length
// typical of the table's type, a blob field in some tables, 1 to 3 indexes
// and an index object of the size such indexes reach.
std::vector<fixtures::TableLayout> ObjectTableLayouts(const std::vector<ObjectTableName>& tables,
                                                      const std::vector<uint64_t>& records, const TableSizing& sizing,
                                                      uint32_t pageSize, uint64_t seed);

// The platform's own tables besides CONFIG and PARAMS (IBVERSION, CONFIGSAVE,
// FILES, DBSCHEMA, V8USERS, settings tables...), nearly empty.
std::vector<fixtures::TableLayout> PlatformTables();

} // namespace morvane::bench
