#pragma once
// The application's last line for errors: a command that fails shows its
// message in an error box and the program goes on.
#include <QString>
#include <functional>

namespace morvane {

// Runs command; an exception that leaves it is handed to report as its
// message text. True when the command ended normally.
bool RunGuarded(const std::function<void()>& command, const std::function<void(const QString&)>& report);

} // namespace morvane
