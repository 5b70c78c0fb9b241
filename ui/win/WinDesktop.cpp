/*
 * Writes text to the output the program was started with or to its parent's console, and puts
 * Segoe UI first in the application font.
 */
#include "ui/win/WinDesktop.h"

#include <QApplication>
#include <QFont>
#include <QString>
#include <windows.h>

namespace morvane::win {

namespace {
// GetFileType also gives FILE_TYPE_UNKNOWN when it fails, so a stale handle that is neither null
// nor INVALID_HANDLE_VALUE is turned down too.
bool IsOpenHandle(HANDLE h) {
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}
} // namespace

bool WriteTextOutput(const QString& text) {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (IsOpenHandle(out)) {
        // A pipe or a file takes the program's UTF-8, as morvane-cli writes it.
        const QByteArray bytes = text.toUtf8();
        DWORD written = 0;
        return ::WriteFile(out, bytes.constData(), DWORD(bytes.size()), &written, nullptr) != 0;
    }
    // Fails when the parent process has no console.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    // CONOUT$ names the attached console's screen buffer, so it must be opened after attaching.
    HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;
    // A console shows UTF-16 whatever its code page.
    DWORD written = 0;
    // The length is in UTF-16 units, not bytes: "help" passes 4.
    const bool done = ::WriteConsoleW(console, reinterpret_cast<const wchar_t*>(text.utf16()), DWORD(text.size()),
                                      &written, nullptr) != 0;
    ::CloseHandle(console);
    return done;
}

void UseSystemFont(QApplication& app) {
    QFont font = app.font();
    // The previous family stays second as the fallback, and the point size is untouched.
    font.setFamilies({QStringLiteral("Segoe UI"), font.family()});
    app.setFont(font);
}

} // namespace morvane::win
