#pragma once
// UTF-8 decoding for the renderers. Malformed input never reaches an output
// file: every invalid byte sequence becomes U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

// Code points of text; overlong forms, surrogates and values past U+10FFFF
// are invalid.
std::u32string DecodeUtf8(std::string_view text);
// UTF-16 code units of text (characters past U+FFFF as surrogate pairs).
std::u16string ToUtf16(std::string_view text);
// text with every invalid sequence replaced: always valid UTF-8.
std::string ValidUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);
// Characters in text, as a fixed-width terminal shows them.
std::size_t Utf8Length(std::string_view text);

} // namespace morvane
