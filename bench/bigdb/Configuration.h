#pragma once
// The configuration stored in a benchmark database: K objects of the
// twenty-one kinds in the proportions of a large business configuration,
// documents and catalogs with tabular sections, every object file carrying
// attribute lists, each file raw-deflated into its CONFIG row.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testdb/ConfigBuilder.h"
#include "testdb/ConfigTables.h"

namespace morvane::bench {

struct BenchConfiguration {
    fixtures::ConfigFiles files;                         // as built, before the attributes went in
    std::vector<fixtures::ConfigRow> rows;               // CONFIG rows: "root", the main file, object files
    uint64_t unpackedBytes = 0;                          // all rows unpacked
    uint64_t packedBytes = 0;                            // all rows as stored
    std::vector<std::pair<std::string, uint64_t>> kinds; // kind word -> objects
};

// Objects of each kind for a configuration of `objects` objects.
std::vector<std::pair<fixtures::ConfigKind, uint64_t>> KindCounts(uint64_t objects);

// packedTarget 0: a few attributes per object. Otherwise the object files
// are filled so that the rows pack to about packedTarget bytes in all.
// Packing runs on every core.
BenchConfiguration MakeConfiguration(uint64_t objects, uint64_t packedTarget, uint64_t seed);

} // namespace morvane::bench
