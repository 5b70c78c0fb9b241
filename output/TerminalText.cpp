/*
 * Copies text byte by byte, putting U+FFFD in place of the control characters a terminal could act
 * on.
 */
#include "output/TerminalText.h"

namespace morvane {

std::string TerminalSafe(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += kReplacement;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += kReplacement; // U+0080..U+009F in UTF-8
            // Skips the second byte, so C2 9B gives one U+FFFD; C2 A9 is outside the range and is
            // copied as it stands.
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace morvane
