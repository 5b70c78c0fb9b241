#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at text[i] and advances i past it (one byte for an
// invalid sequence, so decoding resynchronises on the next byte).
char32_t Next(std::string_view text, std::size_t& i) {
    const TUtf8Char c = Utf8CharAt(text, i);
    i += c.Length;
    return c.Valid ? c.Code : kReplacement;
}

// True when every character of text is well-formed: ValidUtf8 would give it
// back as it is.
bool WellFormed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = Utf8ShortCharLength(text, i)) {
            i += n;
            continue;
        }
        const TUtf8Char c = Utf8CharAt(text, i);
        if (!c.Valid) return false;
        i += c.Length;
    }
    return true;
}
} // namespace

// Returns the length of the character at i or, if it is broken off, of its well-formed beginning:
// E2 82 41 gives 2, and E0 80 gives 1 because E0 needs A0 or more next. The caller must pass i <
// text.size().
std::size_t Utf8SubpartLength(std::string_view text, std::size_t i) {
    // The well-formed byte table: the lead fixes the length and the range of
    // the second byte (which rules out overlong forms, surrogates and values
    // past U+10FFFF); later bytes are any continuation byte.
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80)
        length = 1;
    else if (c >= 0xC2 && c <= 0xDF)
        length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    }
    if (length == 0) return 1;
    std::size_t n = 1;
    while (n < length && i + n < text.size()) {
        const auto b = static_cast<unsigned char>(text[i + n]);
        if (b < (n == 1 ? lo : 0x80) || b > (n == 1 ? hi : 0xBF)) break;
        ++n;
    }
    return n;
}

// Steps over n characters from from and stops at the end of the text. Continuation bytes go with
// whatever precedes them, so a from inside a character counts the rest of it as one.
std::size_t Utf8Skip(std::string_view text, std::size_t from, std::size_t n) {
    std::size_t i = from;
    while (n-- && i < text.size()) {
        ++i;
        while (i < text.size() && IsUtf8Continuation(text[i])) ++i;
    }
    return i;
}

std::size_t Utf8LastCharStart(std::string_view text) {
    if (text.empty()) return 0;
    // Text made only of continuation bytes gives 0.
    std::size_t i = text.size() - 1;
    while (i > 0 && IsUtf8Continuation(text[i])) --i;
    return i;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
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
            // The reverse of joining a pair: 0x1F600 leaves v = 0xF600, which splits into D83D and
            // DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

// cp is not checked, so callers must keep out surrogates and values past 0x10FFFF. For example,
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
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
    if (WellFormed(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) AppendUtf8(out, Next(text, i));
    return out;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        if (const std::size_t k = Utf8ShortCharLength(text, i))
            i += k;
        else
            Next(text, i);
    }
    return n;
}

} // namespace morvane
