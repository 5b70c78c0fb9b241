#pragma once
// What the desktop programs do differently on Windows.
class QApplication;
class QString;

namespace morvane::win {

// A GUI program has no console, and its C runtime's stdout may lead nowhere:
// the text of --version or --help is written to the output the program was
// started with (a pipe, a file), else to the console of the command prompt
// that started it. False when there is neither (started from Explorer): Qt
// then shows the text in a message box.
bool WriteTextOutput(const QString& text);

// The system's own face, Segoe UI, at the size Windows gives its messages.
void UseSystemFont(QApplication& app);

} // namespace morvane::win
