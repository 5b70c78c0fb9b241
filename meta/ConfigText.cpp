#include "meta/ConfigText.h"

#include <cstring>

#include "lowlevel/Utf8.h"

namespace morvane {

std::string ConfigTextFromUtf8(std::string_view bytes) {
    // Valid text is copied in whole runs; only a byte-order mark or a broken
    // sequence interrupts a run and becomes "?".
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0, run = 0;
    while (i < size) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= size) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= size) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Two-byte sequences (Cyrillic) take the short way.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < size && (p[i + 1] & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        const TUtf8Char ch = Utf8CharAt(bytes, i);
        if (ch.Valid && ch.Code != 0xFEFF) {
            i += ch.Length;
            continue;
        }
        // A byte-order mark, or a broken sequence: its longest prefix that
        // could still have become a character is replaced by one "?".
        out.append(bytes.data() + run, i - run);
        out.push_back('?');
        i += ch.Valid ? ch.Length : Utf8SubpartLength(bytes, i);
        run = i;
    }
    out.append(bytes.data() + run, size - run);
    return out;
}

std::string ConfigTextFromUtf8(std::span<const std::uint8_t> bytes) {
    return ConfigTextFromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace morvane
