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

} // namespace morvane::diff
