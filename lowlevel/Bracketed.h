#pragma once
// A number in square brackets, as the program's messages quote page, record
// and block numbers ("Страница [12] занята дважды"), and a name with an index
// ("tables[3]").
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

inline std::string Bracketed(uint64_t n) { return "[" + std::to_string(n) + "]"; }

inline std::string Indexed(std::string_view name, uint64_t index) { return std::string(name) + Bracketed(index); }

} // namespace morvane
