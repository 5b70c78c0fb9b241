#pragma once
// Windows speaks UTF-16 in its wide calls; the program keeps UTF-8 inside.
// Both ways, losslessly for valid text (a lone surrogate in a file name,
// which Windows allows, becomes U+FFFD on the way to UTF-8).
#include <string>
#include <string_view>

namespace morvane::win {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// The system's text for an error code of GetLastError(), in UTF-8, without
// the trailing line end; "код ошибки N" when the system has none. The errors
// users meet with a database on a disk or a file server (not found, no
// access, held by another program without sharing, a share gone) come with
// a Russian text first and the system's own in brackets.
std::string SystemMessage(unsigned long code);

// A path in the form the wide file calls take beyond 260 characters: made
// absolute, and "\\?\" (or "\\?\UNC\" for \\server\share) put before
// it when it is that long; shorter paths and device paths stay as they are.
std::wstring LongPathForm(const std::wstring& path);

} // namespace morvane::win
