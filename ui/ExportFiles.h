#pragma once
// Where the export files go and how they are written. The files belong in the
// program's own folder; an installed program's folder is usually not
// writable, so a per-user folder takes them then.
#include <QString>
#include <QStringList>
#include <string_view>

namespace morvane {

struct TExportFolders {
    QString Program;         // tried first
    QStringList Fallbacks;   // in turn, created when missing
};

// The program's folder, then the user's documents and cache folders.
TExportFolders SystemExportFolders();

struct TExportTarget {
    QString Folder;
    bool FellBack = false;   // not the program's folder
};

// The first writable folder. With none, the program's folder: writing there
// then fails with the system's message.
TExportTarget ChooseExportFolder(const TExportFolders& folders);

// Writes bytes to path in one write, replacing any file there. Throws
// EExportError with the path and the system's message when the file cannot
// be created or written.
void WriteExportFile(const QString& path, std::string_view bytes);

// Throws as WriteExportFile does when path cannot be opened for writing;
// an existing file is left as it is. True when the check created the file.
bool CheckWritable(const QString& path);

} // namespace morvane
