#pragma once
// Sizes and durations for people: 1024-based units named as Windows names
// them (КБ, МБ, ГБ; the treemap uses the same), with one decimal and a
// decimal comma, as a Russian reader expects them.
#include <cstdint>
#include <string>

namespace morvane {

// "512 байт", "1,5 КБ", "12,3 МБ", "4,0 ГБ", "1,2 ТБ" (1 КБ = 1024 байт).
std::string FormatBinarySize(uint64_t bytes);

// "0:07", "12:30", "1:02:03" (hours only when there are any).
std::string FormatDuration(uint64_t seconds);

} // namespace morvane
