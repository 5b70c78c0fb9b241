#pragma once
// A whole benchmark database: the configuration, the platform's tables with
// CONFIG and PARAMS, and the object tables, as one description for the
// test-database writer.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "bench/bigdb/BigDbOptions.h"
#include "bench/bigdb/Configuration.h"
#include "testdb/DbWriter.h"

namespace morvane::bench {

struct BigDb {
    fixtures::DbLayout layout;
    BenchConfiguration config;
    uint64_t objectTables = 0;    // tables named by the configuration
    uint64_t candidateTables = 0; // tables the configuration's objects have
};

BigDb PlanBigDb(const BigDbOptions& options);

// Figures of what was (or would be) written: tables, slots, deleted slots,
// bytes of record data, indexes and blobs, pages, the configuration.
void PrintSummary(std::ostream& out, const BigDb& db, const fixtures::DbPlacement& layout);

} // namespace morvane::bench
