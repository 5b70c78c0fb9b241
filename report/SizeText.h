#pragma once
// Sizes and durations for people: binary units with one decimal and a
// decimal comma, as a Russian reader expects them.
#include <cstdint>
#include <string>

namespace morvane {

// "512 байт", "1,5 КиБ", "12,3 МиБ", "4,0 ГиБ", "1,2 ТиБ" (1 КиБ = 1024 байт).
std::string FormatBinarySize(uint64_t bytes);

// "0:07", "12:30", "1:02:03" (hours only when there are any).
std::string FormatDuration(uint64_t seconds);

} // namespace morvane
