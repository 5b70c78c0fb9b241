#pragma once
// Column widths of a workbook, in Excel's unit: the width of one digit of the
// standard font. Letters are taken a tenth wider, bold ones a fifth, and a
// cell pads its text by about one.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "lowlevel/Utf8.h"

namespace morvane {

inline double SheetTextWidth(std::size_t chars, bool bold = false) { return double(chars) * (bold ? 1.2 : 1.1) + 1; }

// The longest run of characters without a space: the narrowest a wrapped
// cell can be.
inline std::size_t LongestWord(std::string_view text) {
    std::size_t longest = 0, run = 0;
    for (char32_t c : DecodeUtf8(text)) {
        run = c == U' ' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace morvane
