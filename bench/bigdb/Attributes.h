#pragma once
// Attribute lists that give configuration object files their bulk. The
// platform keeps an object's attributes (and enum values) as nested groups
// of one child section of the object's description; a reader that only
// wants names skips them, but still has to unpack and parse them.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::bench {

using Rng = std::mt19937_64;

// A fresh GUID in lower case; GUIDs are most of a real file's entropy.
std::string RandomGuid(Rng& rng);

// n attribute groups, each "{\r\n{0,\r\n{1,...}},0}", joined by ",\r\n".
// enumValues writes the short shape of enum values instead.
std::string AttributeGroups(uint32_t n, bool enumValues, Rng& rng);

// Fills the empty section "{<sectionGuid>,0}" of an object file with n
// groups. False when the file has no such empty section.
bool FillSection(std::vector<uint8_t>& file, std::string_view sectionGuid, uint32_t n, bool enumValues, Rng& rng);

} // namespace morvane::bench
