#pragma once
// libxlsxwriter opens its workbook with the C library's narrow fopen. On
// Linux a UTF-8 name goes through unchanged; on Windows the narrow calls use
// the ANSI code page, and a Cyrillic name comes out garbled. WithNarrowName
// hands the writer a name the narrow calls get right: the target itself
// when it is plain ASCII (and on Linux always), else a temporary file in an
// ASCII folder (the short form of the temporary folder), which is moved over
// the target once the writer has finished.
#include <functional>
#include <string>

namespace morvane {

void WithNarrowName(const std::string& target, const std::function<void(const std::string& name)>& write);

} // namespace morvane
