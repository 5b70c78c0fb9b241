// map-build: builds the page map of a database file on its own (the database
// opened through the manager, then the page walk), and prints its size and
// the process's peak memory. The map window takes the analysis's tables and
// does only the walk, so this is the dearer of the two.
#include <iostream>
#include <sys/resource.h>

#include "analysis/map/DBMap.h"

using namespace morvane;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: map-build FILE\nBuilds the page map of FILE and prints the peak resident memory.\n";
        return 2;
    }
    try {
        TDBMap map(argv[1]);
        map.Build();
        std::size_t used = 0;
        for (std::size_t p = 0; p < map.PageCountOf(); ++p) used += map.Entries().StatusOf(p) == psUsed ? 1 : 0;
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::cout << "pages " << map.PageCountOf() << "\nused_pages " << used << "\npage_size " << map.PageSize()
                  << "\nmax_rss_kib " << ru.ru_maxrss << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "map-build: " << e.what() << '\n';
        return 1;
    }
}
