// fuzz-seeds OUT [REALDB]: writes the seed corpus of every fuzz target into
// OUT/<target>/, from the sample databases and, when given and present, from
// the real databases in REALDB.
#include <cstdio>
#include <filesystem>

#include "fuzz/seeds/SeedWriter.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT [REALDB]\n", argv[0]);
        return 2;
    }
    try {
        morvane::fuzz::TSeedWriter out(argv[1]);
        morvane::fuzz::WriteSampleSeeds(out);
        if (argc == 3) {
            if (std::filesystem::is_directory(argv[2]))
                morvane::fuzz::WriteRealDbSeeds(out, argv[2]);
            else
                std::fprintf(stderr, "no real databases in %s: samples only\n", argv[2]);
        }
        std::printf("%zu seeds in %s\n", out.Written(), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
