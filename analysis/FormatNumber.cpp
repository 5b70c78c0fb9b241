/*
 * Formats a count for display: digits in space-separated groups of three, and the Russian noun
 * form agreeing with it.
 */
#include "analysis/FormatNumber.h"

namespace morvane {

std::string FormatNumber(uint64_t value, bool separate) {
    std::string digits = std::to_string(value);
    if (!separate || digits.size() <= 3) return digits;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Without i >= lead, "12345" (lead 2) would split at i = 1: the unsigned 1 - 2 wraps to a
        // multiple of 3.
        if (i != 0 && (i - lead) % 3 == 0 && i >= lead) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

const char* RussianPlural(uint64_t n, const char* one, const char* few, const char* many) {
    const uint64_t m10 = n % 10, m100 = n % 100;
    if (m10 == 1 && m100 != 11) return one;
    // 22 takes few, but 12 to 14 and 112 take many.
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return few;
    return many;
}

} // namespace morvane
