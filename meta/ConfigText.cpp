#include "ConfigText.h"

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
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        bool valid = false;
        const std::size_t n = SequenceAt(bytes, i, valid);
        // U+FEFF is EF BB BF.
        if (!valid || bytes.compare(i, n, "\xEF\xBB\xBF") == 0) out.push_back('?');
        else out.append(bytes.substr(i, n));
        i += n;
    }
    return out;
}

std::string ConfigTextFromUtf8(std::span<const std::uint8_t> bytes) {
    return ConfigTextFromUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace morvane
