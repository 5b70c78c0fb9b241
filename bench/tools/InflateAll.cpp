// inflate-all: reads and unpacks every file of CONFIG and the DBNames row of
// PARAMS, and does nothing else with them: the floor under configuration
// loading, which also has to parse what it unpacks. The table's blob object
// is opened once and every file's chunk chain read from it; with --threads N
// the files are shared out among N threads (the physical reference for the
// analysis, whose workers read and unpack the same files).
//   inflate-all FILE [--threads N]
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <unordered_map>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/ChunkChain.h"
#include "tablerows/ConfigRows.h"
#include "lowlevel/DBException.h"
#include "storage/Inflate.h"
#include "tables/Manager.h"
#include "bench/tools/OpenTables.h"

using namespace morvane;

namespace {

struct Totals {
    std::atomic<uint64_t> files = 0, stored = 0, unpacked = 0, failed = 0;
};

// The live rows of a configuration-style table grouped into files: a file
// split over several rows joins its parts in part-number order.
void InflateTable(const TDBFile& file, const TV8Table& table, bool onlyDBNames, unsigned threads, Totals& sum) {
    TConfigTable rows(file, table);
    if (!rows.Usable() || table.DataPage == 0 || table.BlobPage == 0) return;
    const TObjectStream blob(file, table.BlobPage);
    if (blob.Pages().empty()) return;
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<std::pair<int64_t, TBlobRef>>> parts;
    for (const TConfigRow& r : rows.Rows()) {
        if (onlyDBNames && !EqualsIgnoreAsciiCase(r.FileName, "DBNames")) continue;
        auto [it, added] = parts.try_emplace(r.FileName);
        if (added) order.push_back(r.FileName);
        it->second.emplace_back(r.PartNo, r.Blob);
    }
    std::vector<std::vector<std::pair<int64_t, TBlobRef>>*> files;
    files.reserve(order.size());
    for (const std::string& name : order) files.push_back(&parts[name]);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
            auto& list = *files[i];
            std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<uint8_t> stored;
            for (const auto& [no, ref] : list) {
                if (ref.Length == 0) continue;
                const auto bytes = ReadChunkChain(blob, ref.Index, ref.Length);
                stored.insert(stored.end(), bytes.begin(), bytes.end());
            }
            ++sum.files;
            sum.stored += stored.size();
            try {
                sum.unpacked += InflateRaw(stored).size();
            } catch (const EZDecompressionError&) {
                ++sum.failed; // a row stored without packing
            }
        }
    };
    std::vector<std::jthread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
}

} // namespace

int main(int argc, char** argv) {
    unsigned threads = 1;
    if (argc == 4 && !std::strcmp(argv[2], "--threads")) threads = unsigned(std::clamp(std::atoi(argv[3]), 1, 64));
    if (argc != 2 && !(argc == 4 && !std::strcmp(argv[2], "--threads"))) {
        std::cerr << "usage: inflate-all FILE [--threads N]\n"
                     "Reads and unpacks every CONFIG file and the DBNames row, nothing more.\n";
        return 2;
    }
    try {
        const auto opened = bench::OpenTables(argv[1]);
        if (!opened) return 1;
        T1CDManager& manager = *opened;
        Totals sum;
        if (const TV8Table* config = manager.Tables().TableByName("CONFIG"))
            InflateTable(manager.File(), *config, false, threads, sum);
        if (const TV8Table* params = manager.Tables().TableByName("PARAMS"))
            InflateTable(manager.File(), *params, true, 1, sum);
        std::cout << "files " << sum.files << "\nstored_bytes " << sum.stored << "\nunpacked_bytes " << sum.unpacked
                  << "\nnot_packed " << sum.failed << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "inflate-all: " << e.what() << '\n';
        return 1;
    }
}
