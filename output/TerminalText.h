#pragma once
// Text bound for a terminal: a damaged or hostile file may name its tables
// with escape sequences that a terminal would act on (move the cursor, clear
// the screen, set its title). Every control character but the line end and
// the tab, C0, DEL and the C1 range U+0080..U+009F, becomes U+FFFD; a
// carriage return is kept only before a line feed (CSV's line ends).
#include <string>
#include <string_view>

namespace morvane {

std::string TerminalSafe(std::string_view text);

} // namespace morvane
