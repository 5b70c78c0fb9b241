#include "WinDesktop.h"

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <windows.h>

namespace morvane::win {

namespace {
bool IsOpenHandle(HANDLE h) {
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}
} // namespace

bool AttachTextOutput() {
    if (!IsOpenHandle(::GetStdHandle(STD_OUTPUT_HANDLE))) {
        if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
        // The C runtime's streams of a GUI program point nowhere until now.
        FILE* ignored = nullptr;
        freopen_s(&ignored, "CONOUT$", "w", stdout);
        freopen_s(&ignored, "CONOUT$", "w", stderr);
    }
    // Qt's command-line parser prints instead of showing a message box.
    qputenv("QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES", "1");
    return true;
}

void UseSystemFont(QApplication& app) {
    QFont font = app.font();
    font.setFamilies({QStringLiteral("Segoe UI"), font.family()});
    app.setFont(font);
}

} // namespace morvane::win
