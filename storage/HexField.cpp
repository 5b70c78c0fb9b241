#include "storage/HexField.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace morvane {

std::optional<uint32_t> HexFieldToInt(std::span<const uint8_t> chars, std::size_t width) {
    if (width > 8) {
        const std::size_t shown = std::min(chars.size(), width + 1);
        throw std::invalid_argument(std::string("Неверная длина массива: ") +
                                    std::string(chars.begin(), chars.begin() + shown));
    }
    if (chars.size() < width + 1) return std::nullopt;
    uint32_t value = 0;
    for (std::size_t i = 0; i <= width; ++i) {
        const uint8_t c = chars[i];
        uint32_t digit;
        // Skipping adds no digit, so the separator leaves the value alone: "0000001F" and a space
        // give 1 * 16 + 15 = 31.
        if (c == ' ') continue;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace morvane
