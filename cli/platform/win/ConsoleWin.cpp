#include "cli/platform/Console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "lowlevel/win/WinText.h"

namespace morvane::cli {

namespace {
// What the session found at start, put back at its end or on Ctrl+C.
UINT savedOutputCP = 0;
DWORD savedOutputMode = 0;
bool outputModeSaved = false;

void Restore() {
    if (savedOutputCP) ::SetConsoleOutputCP(savedOutputCP);
    if (outputModeSaved) ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), savedOutputMode);
}

// Ctrl+C and closing the window end the program without unwinding main: put
// the console back first, then let the default handler end it.
BOOL WINAPI OnConsoleEvent(DWORD) {
    Restore();
    return FALSE;
}
} // namespace

TConsoleSession::TConsoleSession() {
    // The program writes UTF-8. A console shows it as such with the output
    // code page 65001; files and pipes get the bytes unchanged, and in
    // binary mode, so that a report is the same byte for byte as on Linux.
    savedOutputCP = ::GetConsoleOutputCP();
    if (savedOutputCP == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) savedOutputCP = 0;
    // The progress line on standard error redraws itself with terminal
    // escapes, which the console understands once asked to.
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (::GetConsoleMode(err, &savedOutputMode)) {
        outputModeSaved = true;
        ::SetConsoleMode(err, savedOutputMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

TConsoleSession::~TConsoleSession() {
    std::fflush(stdout);
    std::fflush(stderr);
    Restore();
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

std::vector<std::string> ProgramArguments(int, char**) {
    // The narrow argv of Windows is in the ANSI code page and loses every
    // character outside it (a Cyrillic folder on an English system): take
    // the UTF-16 command line instead.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) args.push_back(win::WideToUtf8(wide[i]));
    if (wide) ::LocalFree(wide);
    return args;
}

std::filesystem::path Utf8Path(const std::string& name) { return std::filesystem::path(win::Utf8ToWide(name)); }

} // namespace morvane::cli
