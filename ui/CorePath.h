#pragma once
// A file name as the core takes it. On Linux the system's own bytes (what
// QFile::encodeName gives). On Windows UTF-8 with the system's separators:
// the core makes the wide (UTF-16) names of its calls from UTF-8, and the
// ANSI code page, which QFile::encodeName would use there, cannot spell
// every name (Cyrillic on a Western system, any name on an older one).
#include <QDir>
#include <QFile>
#include <QString>
#include <string>

namespace morvane {

inline std::string CorePath(const QString& fileName) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(fileName).toStdString();
#else
    return QFile::encodeName(fileName).toStdString();
#endif
}

} // namespace morvane
