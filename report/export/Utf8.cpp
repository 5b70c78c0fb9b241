/*
 * Converts between UTF-8 and code points or UTF-16 units. Every reading function loops over Next,
 * which checks one sequence and moves the index on by at least one byte, so the loops end on any
 * input and all of them treat malformed bytes alike. AppendUtf8 is the reverse step, and ValidUtf8
 * joins the two to clean a text.
 */
#include "Utf8.h"

namespace morvane {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at text[i] and advances i past it (one byte for an
// invalid sequence, so decoding resynchronises on the next byte).
char32_t Next(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) { ++i; return b0; }
    int extra;
    // min is the smallest value that needs a sequence of this length; a smaller result is an
    // overlong form.
    char32_t cp, min;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return kReplacement; }
    // The last continuation byte sits at i + extra and must lie inside the text. A three-byte
    // sequence with only two bytes left gives two replacements, one for each byte.
    if (i + extra >= text.size()) { ++i; return kReplacement; } // cut short
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) { ++i; return kReplacement; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // For example, C0 AF decodes to 0x2F, below the minimum of 0x80, and is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return kReplacement; }
    i += extra + 1;
    return cp;
}
} // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(Next(text, i));
    return out;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = Next(text, i);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 leaves 0xF600: the upper ten bits give D83D and the lower ten DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

// The value isn't checked here, so callers must pass a valid code point. U+0411 is written as D0
// 91.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    // Only a starting size: a replacement character takes three bytes and may stand for a single
    // bad one.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) AppendUtf8(out, Next(text, i));
    return out;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    // The loop counts calls to Next, which does the advancing; an invalid byte counts as one
    // character, matching what ValidUtf8 writes for it.
    for (std::size_t i = 0; i < text.size(); ++n) Next(text, i);
    return n;
}

} // namespace morvane
