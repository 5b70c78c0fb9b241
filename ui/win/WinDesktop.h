#pragma once
// What the desktop programs do differently on Windows.
class QApplication;

namespace morvane::win {

// A GUI program has no console: before --version or --help prints, its text
// goes to the output the program was started with (a pipe, a file), or to
// the console of the command prompt that started it. False when there is
// neither (started from Explorer): Qt then shows the text in a message box.
bool AttachTextOutput();

// The system's own face, Segoe UI, at the size Windows gives its messages.
void UseSystemFont(QApplication& app);

} // namespace morvane::win
