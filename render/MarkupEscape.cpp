#include "render/MarkupEscape.h"

#include "lowlevel/Utf8.h"

namespace morvane {
namespace {

// Tab, line feed and carriage return are the C0 characters both HTML and
// XML keep in text; the others are parse errors (HTML) or not allowed at all
// (XML 1.0). The SVG writer also turns a carriage return into a space, as
// its labels are single lines.
std::string Escape(std::string_view text, bool apostrophe, bool keepCarriageReturn) {
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (char c : valid) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'':
            if (apostrophe)
                out += "&apos;";
            else
                out.push_back(c);
            break;
        default:
            if (u < 0x20 && c != '\n' && c != '\t' && !(keepCarriageReturn && c == '\r'))
                out.push_back(' ');
            else
                out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::string HtmlEscape(std::string_view text) { return Escape(text, false, true); }
std::string XmlEscape(std::string_view text) { return Escape(text, true, false); }

} // namespace morvane
