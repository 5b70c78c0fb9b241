#pragma once
// Options of "morvane-cli diff OLD NEW" (the command itself is declared with
// the others, AddDiffCommand in CommandLine.h).
#include <string>

#include "cli/Options.h"

namespace morvane::cli {

// After the whole command line: both files given.
bool ValidDiffOptions(const TOptions& o, std::string& error);

} // namespace morvane::cli
