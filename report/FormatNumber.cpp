/*
 * Writes a byte or record count in decimal, optionally grouped by threes.
 */
#include "FormatNumber.h"

namespace morvane {

std::string FormatNumber(uint64_t value, bool separate) {
    std::string digits = std::to_string(value);
    if (!separate || digits.size() <= 3) return digits;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For i < lead the unsigned difference wraps: in "12345" at i = 1 it is divisible by 3,
        // and only i >= lead prevents "1 2 345".
        if (i != 0 && (i - lead) % 3 == 0 && i >= lead) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

} // namespace morvane
