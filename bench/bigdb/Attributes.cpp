/*
 * Generates attribute groups as nested brace text and splices them into an object file in place of
 * an empty section. FillSection finds the section and calls AttributeGroups, which draws names,
 * synonyms, comments, types and GUIDs for each group. They all share the caller's generator, so
 * the order of draws is part of the result: one draw more or less changes everything after it.
 */
#include "bench/bigdb/Attributes.h"

#include <algorithm>
#include <cstdio>

#include "bench/bigdb/Names.h"

namespace morvane::bench {

namespace {

constexpr std::string_view kZeroGuid = "00000000-0000-0000-0000-000000000000";

std::string Words(Rng& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s.push_back(' ');
        s.append(Word(rng()));
    }
    return s;
}

// Type of an attribute: a string, a number, a reference (or several), a
// boolean or a date, in the proportions a business configuration has.
std::string Pattern(Rng& rng) {
    // Out of ten outcomes, two are strings, two numbers, one a boolean, one a date, one a
    // composite of references, and the remaining three a single reference.
    switch (rng() % 10) {
    case 0:
    // Lengths run from 10 to 300 in steps of 10.
    case 1: return "{\"S\"," + std::to_string(10 * (1 + rng() % 30)) + ",1}";
    case 2:
    case 3: return "{\"N\"," + std::to_string(10 + rng() % 6) + "," + std::to_string(rng() % 4) + ",0}";
    case 4: return "{\"B\"}";
    case 5: return "{\"D\",\"T\"}";
    case 6: {
        std::string s;
        // Two to four references, each with its own GUID.
        const int n = 2 + int(rng() % 3);
        for (int i = 0; i < n; ++i) s.append(i ? ",\r\n" : "").append("{\"#\",").append(RandomGuid(rng)).append("}");
        return s;
    }
    default: return "{\"#\"," + RandomGuid(rng) + "}";
    }
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

} // namespace

std::string RandomGuid(Rng& rng) {
    const uint64_t a = rng(), b = rng();
    char buf[40];
    // Two 64-bit draws are cut into 32, 16 and 16 bits, then 16 and 48. The text takes 36
    // characters and a terminator, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(a >> 32), unsigned((a >> 16) & 0xFFFF),
                  unsigned(a & 0xFFFF), unsigned(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

std::string AttributeGroups(uint32_t n, bool enumValues, Rng& rng) {
    std::string out;
    for (uint32_t i = 0; i < n; ++i) {
        // One draw picks all the words of a name through shifted copies, so the synonym repeats
        // the name's first two words. Groups 0, 3, 6 and so on get a third word.
        const uint64_t w = rng();
        const std::string name = Word(w) + Word(w >> 16) + (i % 3 ? "" : Word(w >> 32));
        const std::string synonym = Word(w) + " " + Word(w >> 16);
        const std::string comment = rng() % 3 == 0 ? Words(rng, 3 + int(rng() % 12)) : std::string();
        if (i) out.append(",\r\n");
        out.append("{\r\n{0,\r\n{1,\r\n{0,0,").append(RandomGuid(rng)).append("},").append(Quoted(name));
        out.append(",\r\n{1,\"ru\",").append(Quoted(synonym)).append("},").append(Quoted(comment)).append(",0,0}");
        if (!enumValues) {
            out.append(",\r\n{\"Pattern\",\r\n").append(Pattern(rng)).append("\r\n},");
            out.append("\r\n{0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0},0,0,\"\",0,\r\n{\"U\"},\r\n{\"U\"},0,");
            out.append(kZeroGuid).append(",").append(std::to_string(rng() % 3)).append(",0,");
            out.append("\r\n{5004,0},\r\n{3,0,0},\r\n{0,0},0,\r\n{0},\r\n{\"S\",\"\"},0,");
            out.append(std::to_string(rng() % 2)).append(",0,0");
        }
        out.append("\r\n},0}");
    }
    return out;
}

bool FillSection(std::vector<uint8_t>& file, std::string_view sectionGuid, uint32_t n, bool enumValues, Rng& rng) {
    const std::string empty = "{" + std::string(sectionGuid) + ",0}";
    auto at = std::search(file.begin(), file.end(), empty.begin(), empty.end());
    if (at == file.end()) return false;
    // An empty section is already the right text for zero groups.
    if (n == 0) return true;
    std::string filled = "{" + std::string(sectionGuid) + "," + std::to_string(n) + ",\r\n";
    filled.append(AttributeGroups(n, enumValues, rng)).append("}");
    // Kept as an offset because erasing and inserting invalidate the iterator.
    const auto pos = at - file.begin();
    file.erase(at, at + std::ptrdiff_t(empty.size()));
    file.insert(file.begin() + pos, filled.begin(), filled.end());
    return true;
}

} // namespace morvane::bench
