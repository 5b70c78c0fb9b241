#pragma once
// What the command line needs from the system it runs on: its arguments as
// UTF-8, a console that shows UTF-8 output, and file names that reach the
// system intact. On Linux all of this is what the program already has; on
// Windows the arguments come from the UTF-16 command line and the console's
// output code page is switched to UTF-8 for the program's lifetime.
#include <filesystem>
#include <string>
#include <vector>

namespace morvane::cli {

// Lives for the whole of main: sets the console up at construction and puts
// back what it changed when destroyed (and when the console is interrupted).
class TConsoleSession {
public:
    TConsoleSession();
    // Trivial on Linux; the Windows session puts the console's code pages back.
    ~TConsoleSession(); // NOLINT(performance-trivially-destructible)
    TConsoleSession(const TConsoleSession&) = delete;
    TConsoleSession& operator=(const TConsoleSession&) = delete;
};

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A UTF-8 file name as the standard library's path (UTF-16 on Windows).
std::filesystem::path Utf8Path(const std::string& name);

} // namespace morvane::cli
