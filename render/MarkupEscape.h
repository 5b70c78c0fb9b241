#pragma once
// Text placed in HTML and SVG: the few characters markup gives a meaning
// (& < > " and, for XML, ') as entities, invalid UTF-8 replaced, and control
// characters neither HTML nor XML allows in text written as spaces. Safe in
// element content and in quoted attribute values.
#include <string>
#include <string_view>

namespace morvane {

std::string HtmlEscape(std::string_view text);
std::string XmlEscape(std::string_view text);

} // namespace morvane
