#pragma once
// Table names compare without regard to the case of ASCII letters, as the
// database's own look-ups do.
#include <string>
#include <string_view>

namespace morvane::diff {

inline std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Hash and equality of names ignoring ASCII case, for maps keyed by views of
// the names themselves (no folded copies).
struct TAsciiFoldHash {
    std::size_t operator()(std::string_view s) const noexcept {
        std::size_t h = 1469598103934665603ULL; // FNV-1a
        for (char c : s) {
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        return h;
    }
};
struct TAsciiFoldEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return false;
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
