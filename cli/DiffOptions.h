#pragma once
// Options of "morvane-cli diff OLD NEW".
#include <string>
#include <vector>

#include "Options.h"

namespace morvane::cli {

// Takes args[i] (and its value, advancing i) into o; false with error set
// for what diff does not know.
bool ParseDiffOption(const std::vector<std::string>& args, std::size_t& i, TOptions& o, std::string& error);
// After the whole command line: both files given, a known sort column.
bool ValidDiffOptions(const TOptions& o, std::string& error);

} // namespace morvane::cli
