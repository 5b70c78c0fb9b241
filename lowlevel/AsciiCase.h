#pragma once
// Letter case of the names the file format uses: table, field and index
// names, container file names, type words, GUIDs. Only the 26 Latin letters
// fold; every other byte, those of UTF-8 sequences (Cyrillic) included, is
// kept as it is, and the locale plays no part.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvane {

constexpr char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
constexpr char FoldLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldUpper(c);
    return out;
}

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = FoldLower(c);
    return out;
}

// Equal but for the case of ASCII letters (folding up or down gives the same
// answer here; only the order below depends on the direction).
inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldUpper(a[i]) != FoldUpper(b[i])) return false;
    return true;
}

inline bool StartsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Three-way order of names after folding a-z UP to A-Z, bytes compared
// unsigned, a name before any longer name it begins. The direction matters
// for the six bytes between the two alphabets ('[' '\' ']' '^' '_' '`'):
// folded up, every letter sorts before '_' ("z" < "_"); folded down, '_'
// would sort before every letter. Container file indexes keep this order.
inline int CompareIgnoreAsciiCase(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldUpper(a[i]));
        const auto y = static_cast<unsigned char>(FoldUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Eight bytes at once: each byte 'A'..'Z' gets 0x20 added (its lower case);
// other bytes, those of UTF-8 sequences included, stay.
inline uint64_t FoldLower8(uint64_t w) {
    const uint64_t low7 = w & 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3FULL; // high bit set from 'A' (0x41)
    const uint64_t pastZ = low7 + 0x2525252525252525ULL;    // high bit set from '[' (0x5B)
    const uint64_t upper = atLeastA & ~pastZ & ~w & 0x8080808080808080ULL;
    return w | (upper >> 2);
}

// Hash and equality of names ignoring ASCII case, for hash maps keyed by
// views of the names themselves (no folded copies).
struct TAsciiFoldHash {
    std::size_t operator()(std::string_view s) const noexcept {
        uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            h = (h ^ FoldLower8(w)) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
        }
        uint64_t w = 0;
        if (i < s.size()) std::memcpy(&w, s.data() + i, s.size() - i); // a default view has no data
        h = (h ^ FoldLower8(w)) * 0xC4CEB9FE1A85EC53ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};
struct TAsciiFoldEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualsIgnoreAsciiCase(a, b); }
};

} // namespace morvane
