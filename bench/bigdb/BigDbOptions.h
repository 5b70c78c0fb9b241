#pragma once
// What make-big-db writes: the command line and its two presets.
//
//   big (default)  3,000 tables, 20 million records, 10 % deleted, 3,000
//                  configuration objects of natural size; about 4 GiB
//   huge-config    10,000 objects whose files pack to about 200 MB in
//                  CONFIG, one table per object table, little data
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane::bench {

struct BigDbOptions {
    std::string file;
    std::string preset = "big";
    // 0 tables: every table the configuration's objects have.
    uint64_t tables = 3000;
    uint64_t records = 20'000'000;
    double deletedPercent = 10;
    // Mean record length over all records: with 20 million records and the
    // indexes and blobs that come with them, about 4 GiB.
    uint64_t recordBytes = 135;
    uint64_t configObjects = 3000;
    // Packed size of all object files together; 0 keeps them at the size a
    // plain configuration has (a few attributes per object).
    uint64_t configBytes = 0;
    bool newerLayout = true;
    uint32_t pageSize = 8192;
    uint64_t seed = 1;
    bool dryRun = false; // plan and print the summary, write nothing
};

class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EUsage with the text to print.
BigDbOptions ParseBigDbOptions(const std::vector<std::string>& args);
std::string BigDbUsage();

// Every tenth slot for 10 %: the writer deletes each k-th slot.
uint64_t DeleteEvery(double percent);

} // namespace morvane::bench
