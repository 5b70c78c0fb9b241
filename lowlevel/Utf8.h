#pragma once
// Walking UTF-8 text that may be damaged: the program's own text is UTF-8,
// but bytes read from a broken file are whatever they are. Each walker says
// which rule decides what one character is and what an invalid byte becomes.
#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

// What counts as one character.
enum class TUtf8Rule {
    // Unicode's well-formed sequences: no overlong forms, no surrogates,
    // nothing past U+10FFFF.
    WellFormed,
    // Any byte C0..FF leads (C0..DF two bytes, E0..EF three, F0..FF four,
    // with the lead's low 5, 4 or 3 bits) when enough continuation bytes
    // follow; the value is not checked. For orders that must only be total.
    AnyLead,
};

struct TUtf8Char {
    char32_t Code = 0;      // the code point; for an invalid byte, that byte
    std::size_t Length = 1; // bytes taken; 1 for an invalid byte
    bool Valid = false;
};

// The character at text[i], i < text.size(). A byte that does not start a
// character under the rule is taken alone and comes back invalid, so a walk
// resynchronises on the next byte. Inline: the catalogue's sort steps
// through every line with it.
inline TUtf8Char Utf8CharAt(std::string_view text, std::size_t i, TUtf8Rule rule = TUtf8Rule::WellFormed) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const TUtf8Char invalid{b0, 1, false};
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t extra;
    char32_t cp, min;
    if (b0 >= 0xC0 && b0 < 0xE0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && (b0 < 0xF8 || rule == TUtf8Rule::AnyLead)) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else
        return invalid;                           // a continuation byte, or F8..FF
    if (i + extra >= text.size()) return invalid; // cut short
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return invalid;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (rule == TUtf8Rule::WellFormed && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) return invalid;
    return {cp, extra + 1, true};
}

// Bytes at text[i] that one replacement stands for: the character when it is
// well formed, otherwise the longest prefix that could still have become
// one (Unicode's "maximal subpart"), at least one byte.
std::size_t Utf8SubpartLength(std::string_view text, std::size_t i);

// Bytes a lead byte announces, taken on trust (for showing the character a
// message is about): 4 from F0, 3 from E0, 2 from C0, otherwise 1.
constexpr std::size_t Utf8LeadLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

constexpr bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the well-formed character at text[i] when it is ASCII (1) or
// two bytes long (2: Cyrillic among them), else 0: the common characters of
// names without a full decoding.
inline std::size_t Utf8ShortCharLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF && i + 1 < text.size() && IsUtf8Continuation(text[i + 1])) return 2;
    return 0;
}

// Byte offset n characters on from byte from, where a character is one byte
// and the continuation bytes after it (no other check); stops at the end.
std::size_t Utf8Skip(std::string_view text, std::size_t from, std::size_t n);
// Where the last character begins: the last byte that is not a continuation
// byte, 0 when there is none (or text is empty).
std::size_t Utf8LastCharStart(std::string_view text);

// The decoders below follow WellFormed and turn every invalid byte into one
// U+FFFD, so malformed input never reaches an output file.

// Code points of text.
std::u32string DecodeUtf8(std::string_view text);
// UTF-16 code units of text (characters past U+FFFF as surrogate pairs).
std::u16string ToUtf16(std::string_view text);
// text with every invalid byte replaced: always valid UTF-8.
std::string ValidUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);
// Characters in text, as a fixed-width terminal shows them.
std::size_t Utf8Length(std::string_view text);

} // namespace morvane
