#include "cli/platform/Console.h"

namespace morvane::cli {

// Linux: arguments, terminal and file names are UTF-8 bytes already.
TConsoleSession::TConsoleSession() = default;
TConsoleSession::~TConsoleSession() = default;

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::filesystem::path Utf8Path(const std::string& name) { return std::filesystem::path(name); }

} // namespace morvane::cli
