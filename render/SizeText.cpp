/*
 * Turns byte counts and seconds into short display texts, rounding sizes to tenths and dropping
 * fractions of nothing smaller than a second.
 */
#include "render/SizeText.h"

#include <array>
#include <cstdio>

namespace morvane {

std::string FormatBinarySize(uint64_t bytes) {
    static constexpr std::array<const char*, 6> kUnits{"КБ", "МБ", "ГБ", "ТБ", "ПБ", "ЭБ"};
    if (bytes < 1024) return std::to_string(bytes) + " байт";
    // Tenths of the unit, rounded; a value that rounds up to 1024 takes the next unit.
    std::size_t unit = 0;
    long double value = static_cast<long double>(bytes) / 1024;
    // From 1023.95 on, the tenths would round to "1024,0". For example, 1048525 bytes is about
    // 1023.9502 КБ, so it is divided once more and printed as "1,0 МБ". The bound on unit keeps
    // the index inside kUnits.
    while (unit + 1 < kUnits.size() && value >= 1023.95L) {
        value /= 1024;
        ++unit;
    }
    const uint64_t tenths = static_cast<uint64_t>(value * 10 + 0.5L);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " " + kUnits[unit];
}

std::string FormatDuration(uint64_t seconds) {
    // The largest hour count has 16 digits, so with ":MM:SS" and the terminator 23 bytes are
    // enough.
    char buf[32];
    const uint64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                      static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
    else
        std::snprintf(buf, sizeof buf, "%llu:%02llu", static_cast<unsigned long long>(m),
                      static_cast<unsigned long long>(s));
    return buf;
}

} // namespace morvane
