/*
 * Turns UTF-8 text into UTF-16 code units, and code units into little-endian bytes; the writer
 * chains the two for text it stores as an object. Decoding is strict: malformed input throws
 * std::invalid_argument and is never replaced or skipped. Empty input gives empty output.
 */
#include "testdb/WriterUtf16.h"

#include <stdexcept>
#include <string>

namespace morvane::fixtures::detail {

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    auto fail = [] { throw std::invalid_argument("malformed UTF-8 in fixture text"); };
    while (i < s.size()) {
        const auto b0 = uint8_t(s[i]);
        uint32_t cp = 0;
        std::size_t extra = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            extra = 3;
        } else
            fail();
        // Checked before the loop below reads the continuation bytes.
        if (i + extra >= s.size() && extra) fail(); // sequence cut short
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = uint8_t(s[i + k]);
            if ((b & 0xC0) != 0x80) fail();
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, such as C0 80 for zero, as well as surrogates and values above
        // U+10FFFF.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail();
        // U+1F600 leaves 0xF600 here and becomes the pair D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += 1 + extra;
    }
    return out;
}

std::vector<uint8_t> Utf16LeBytes(std::u16string_view units) {
    std::vector<uint8_t> out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out.push_back(uint8_t(u));
        out.push_back(uint8_t(u >> 8));
    }
    return out;
}

} // namespace morvane::fixtures::detail
