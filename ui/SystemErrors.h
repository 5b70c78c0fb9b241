#pragma once
// The system's error texts come in English ("No such file or directory").
// Before a message reaches the user, the common ones get a Russian text with
// the system's own in brackets after it.
#include <QString>

namespace morvane {

QString RussianSystemErrors(const QString& message);

} // namespace morvane
