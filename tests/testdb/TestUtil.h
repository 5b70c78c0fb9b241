#pragma once
// Helpers shared by the writer tests: reading the Files group back from a
// description text and accounting for every page of an image.
#include "testdb/DbWriter.h"
#include "tests/testdb/MiniReader.h"

#include <array>
#include <map>
#include <string>

namespace morvane::fixtures::test {

// The three numbers of {"Files",d,b,i}.
std::array<uint32_t, 3> FilesOf(const std::string& description);

// Owner of every page: "header", "free", "root", "<table>/data" and so on.
// Fails (throws) when a page is claimed twice or lies beyond the page count.
std::map<uint32_t, std::string> ClaimPages(const MiniReader& r);

// A small table of every common kind of field, as the configuration tables
// of a real database look.
TableLayout ConfigLikeTable(std::string name = "CONFIG");

inline std::string Hex(std::span<const uint8_t> s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (uint8_t c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

} // namespace morvane::fixtures::test
