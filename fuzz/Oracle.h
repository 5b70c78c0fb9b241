#pragma once
// What a run on damaged input may end with: an error of the readers that
// carries its message. An empty message, a failed allocation or a text of the
// standard library (an index or a length that nothing checked) is a fault of
// the program. The fuzz targets abort on a fault; the tests report it.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::fuzz {

// The fault e shows, or none for an error a reader raises on purpose.
std::optional<std::string> FaultOf(const std::exception& e);
// The fault a logged or absorbed message shows, or none.
std::optional<std::string> FaultOfMessage(std::string_view text);

[[noreturn]] void Finding(std::string_view what, std::string_view detail = {});
// Abort with a finding when there is a fault.
void CheckError(const std::exception& e);
void CheckMessage(std::string_view text);

} // namespace morvane::fuzz
