#pragma once
// UTF-16LE to UTF-8, for the names stored in container file headers.
#include <cstdint>
#include <span>
#include <string>

namespace morvane {

// Decodes little-endian code units (an odd trailing byte is ignored).
// A lone surrogate becomes U+FFFD; zero code units are kept.
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);

} // namespace morvane
