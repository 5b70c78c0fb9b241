#pragma once
// Object names in the style of a Russian configuration: CamelCase words,
// unique within a kind for every index below 110,592.
#include <cstdint>
#include <string>

namespace morvane::bench {

// "ЗаказКлиентаОптовый" and the like; the same index gives the same name.
std::string ObjectName(uint64_t index);
// The name as a synonym: the words apart, later ones in lower case.
std::string SynonymOf(uint64_t index);
// A word for attribute names and comments.
const std::string& Word(uint64_t index);
std::size_t WordCount();

} // namespace morvane::bench
