#pragma once
// UTF-16LE text of the file (table descriptions, record strings, container
// file names) to the program's UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane {

// Decodes units code units, ending at the first zero unit; an unpaired
// surrogate becomes "?", as the old single-byte code page replaced what it
// lacked.
std::string Utf16ToUtf8(const uint8_t* data, std::size_t units);

} // namespace morvane
