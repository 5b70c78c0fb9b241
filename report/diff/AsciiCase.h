#pragma once
// Table names compare without regard to the case of ASCII letters, as the
// database's own look-ups do.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvane::diff {

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Eight bytes at once: each byte 'A'..'Z' gets 0x20 added (its lower
// case); other bytes, those of UTF-8 sequences included, stay.
inline uint64_t FoldAscii8(uint64_t w) {
    const uint64_t low7 = w & 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3FULL; // high bit set from 'A' (0x41)
    const uint64_t pastZ = low7 + 0x2525252525252525ULL;    // high bit set from '[' (0x5B)
    const uint64_t upper = atLeastA & ~pastZ & ~w & 0x8080808080808080ULL;
    return w | (upper >> 2);
}

// Hash and equality of names ignoring ASCII case, for maps keyed by views of
// the names themselves (no folded copies).
struct TAsciiFoldHash {
    std::size_t operator()(std::string_view s) const noexcept {
        uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            h = (h ^ FoldAscii8(w)) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
        }
        uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        h = (h ^ FoldAscii8(w)) * 0xC4CEB9FE1A85EC53ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};
struct TAsciiFoldEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return false;
        if (a == b) return true;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    }
};

} // namespace morvane::diff
