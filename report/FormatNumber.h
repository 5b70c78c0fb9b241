#pragma once
#include <cstdint>
#include <string>

namespace morvane {
// Decimal text of value; with separate, one space (U+0020) before every group
// of three digits counted from the right: 1234567 -> "1 234 567".
std::string FormatNumber(uint64_t value, bool separate);
} // namespace morvane
