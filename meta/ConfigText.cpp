#include "ConfigText.h"

#include <cstring>

namespace morvane {

namespace {

// What a lead byte promises: the sequence length and the range its second
// byte must fall in (the well-formed byte table of the Unicode standard, which
// rules out overlong forms, surrogates and values past U+10FFFF).
struct Lead {
    std::size_t length = 0; // 0: not a lead byte
    unsigned char lo = 0x80, hi = 0xBF;
};

Lead LeadOf(unsigned char c) {
    Lead l;
    if (c < 0x80) l.length = 1;
    else if (c >= 0xC2 && c <= 0xDF) l.length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        l.length = 3;
        if (c == 0xE0) l.lo = 0xA0;
        if (c == 0xED) l.hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        l.length = 4;
        if (c == 0xF0) l.lo = 0x90;
        if (c == 0xF4) l.hi = 0x8F;
    }
    return l;
}

// Bytes at s[i] that belong to one sequence: the whole sequence when it is
// valid (valid = true), otherwise its longest prefix that could still have
// become valid, which is replaced by one "?".
std::size_t SequenceAt(std::string_view s, std::size_t i, bool& valid) {
    const Lead l = LeadOf(static_cast<unsigned char>(s[i]));
    valid = false;
    if (l.length == 0) return 1;
    std::size_t n = 1;
    while (n < l.length && i + n < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i + n]);
        const unsigned char lo = n == 1 ? l.lo : 0x80;
        const unsigned char hi = n == 1 ? l.hi : 0xBF;
        if (b < lo || b > hi) return n;
        ++n;
    }
    valid = n == l.length;
    return n;
}

} // namespace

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
        bool valid = false;
        const std::size_t n = SequenceAt(bytes, i, valid);
        // U+FEFF is EF BB BF.
        const bool bom = n == 3 && c == 0xEF && p[i + 1] == 0xBB && p[i + 2] == 0xBF;
        if (valid && !bom) {
            i += n;
            continue;
        }
        out.append(bytes.data() + run, i - run);
        out.push_back('?');
        i += n;
        run = i;
    }
    out.append(bytes.data() + run, size - run);
    return out;
}

std::string ConfigTextFromUtf8(std::span<const std::uint8_t> bytes) {
    return ConfigTextFromUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace morvane
