#pragma once
// "morvane-cli diff OLD NEW": reads both sides, compares them and renders
// the comparison. Nothing is written unless both sides were read.
#include <functional>
#include <string>

#include "cli/Options.h"

namespace morvane::cli {

// write puts a text rendering where -o says and returns the exit status;
// threads: the worker threads of each side's analysis.
int RunDiff(const TOptions& o, unsigned threads, const std::function<int(const std::string&)>& write);

} // namespace morvane::cli
