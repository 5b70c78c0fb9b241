#pragma once
// Pieces of the configuration loading that tests reach directly.
#include <cstdint>
#include <span>
#include <string>

namespace morvane {
// The main configuration file's name from the file "root" ({2,<GUID>,...}
// after a byte-order mark): item 1 of the group, also when a later item (a
// long base64 text) does not split. Empty when there are fewer than two items.
std::string ParseRootFile(std::span<const uint8_t> bytes);
} // namespace morvane
