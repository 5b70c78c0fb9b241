/*
 * Turns the DBNames text into a lookup from field number to the GUID that owns it, one line at a
 * time; a line that fails a check is skipped without an error.
 */
#include "FieldNumbers.h"

#include <charconv>

#include "AsciiCase.h"
#include "AttributeNames.h"

namespace morvane {

TFieldNumbers ParseFieldNumbers(std::string_view text) {
    TFieldNumbers out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // For CR LF the next round starts at the LF and sees an empty line, which has no brace and
        // is skipped.
        start = end + 1;
        const std::size_t open = line.find('{');
        const std::size_t close = line.find('}', open == std::string_view::npos ? 0 : open);
        if (open == std::string_view::npos || close == std::string_view::npos) continue;
        const std::string_view inner = line.substr(open + 1, close - open - 1);
        // GUID,"Fld",N
        if (inner.size() < 36 + 7 || !IsGuidText(inner.substr(0, 36))) continue;
        const std::string_view rest = inner.substr(36);
        if (!rest.starts_with(",\"Fld\",")) continue;
        const std::string_view number = rest.substr(7);
        uint32_t n = 0;
        const auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        // The digits must run right up to the brace: an empty number, a sign, a space or a value
        // above 32 bits drops the line.
        if (ec != std::errc() || p != number.data() + number.size()) continue;
        out[n] = AsciiUpper(inner.substr(0, 36));
    }
    return out;
}

} // namespace morvane
