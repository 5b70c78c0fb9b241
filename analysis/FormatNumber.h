#pragma once
#include <cstdint>
#include <string>

namespace morvane {
// Decimal text of value; with separate, one space (U+0020) before every group
// of three digits counted from the right: 1234567 -> "1 234 567".
std::string FormatNumber(uint64_t value, bool separate);

// The Russian noun form that goes with a count: one for 1, 21, 101...,
// few for 2-4, 22-24... (but not 12-14), many for the rest: 1 таблица,
// 3 таблицы, 5 таблиц, 11 таблиц.
const char* RussianPlural(uint64_t n, const char* one, const char* few, const char* many);
} // namespace morvane
