#pragma once
// Reader of the hexadecimal text fields of container block headers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace morvane {

// Reads width + 1 characters: the field and the separator behind it. Spaces
// are skipped wherever they stand; 0-9, A-F, a-f add a digit (value wraps in
// 32 bits); any other byte, or missing characters, give no value. A width
// above 8 is a caller's mistake: std::invalid_argument with
// "Неверная длина массива: " and the characters.
std::optional<uint32_t> HexFieldToInt(std::span<const uint8_t> chars, std::size_t width);

} // namespace morvane
