#pragma once
// Text of a configuration file as the program holds it. The platform writes
// these files in UTF-8, usually behind a byte-order mark; the program keeps
// UTF-8 but turns every U+FEFF into one "?" (the brace parser then reads it
// as a space) and every byte sequence that is not valid UTF-8 into "?".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

std::string ConfigTextFromUtf8(std::span<const std::uint8_t> bytes);
std::string ConfigTextFromUtf8(std::string_view bytes);

} // namespace morvane
