// make-big-db: writes a large synthetic database for the benchmarks.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "bench/bigdb/BigDb.h"

using namespace morvane;

int main(int argc, char** argv) {
    bench::BigDbOptions options;
    try {
        options = bench::ParseBigDbOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const bench::EUsage& e) {
        std::cerr << e.what();
        if (std::string(e.what()).back() != '\n') std::cerr << '\n';
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        bench::BigDb db = bench::PlanBigDb(options);
        fixtures::DbPlacement layout;
        if (options.dryRun) {
            layout = fixtures::PlanDatabase(db.layout);
        } else {
            // Written beside the target and renamed at the end, so that an
            // interrupted run never leaves a file that looks finished.
            const std::string partial = options.file + ".partial";
            fixtures::WriteDatabase(partial, db.layout, &layout);
            std::filesystem::rename(partial, options.file);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << (options.dryRun ? "planned " : "wrote ") << options.file << " (preset " << options.preset
                  << ") in " << seconds << " s\n";
        bench::PrintSummary(std::cout, db, layout);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make-big-db: " << e.what() << '\n';
        return 1;
    }
}
