#pragma once
// Where the export files go and how they are written. The files belong in the
// program's own folder; an installed program's folder is usually not
// writable, so a per-user folder takes them then.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>

namespace morvane {

class TWorkbook;

struct TExportFolders {
    QString Program;       // tried first
    QStringList Fallbacks; // in turn, created when missing
};

// The program's folder, then the user's documents and cache folders.
TExportFolders SystemExportFolders();

struct TExportTarget {
    QString Folder;
    bool FellBack = false; // not the program's folder
};

// The first writable folder. With none, the program's folder: writing there
// then fails with the system's message.
TExportTarget ChooseExportFolder(const TExportFolders& folders);

// Writes bytes to path through the shared output writer: never the database
// (databasePath, empty when none is open), written whole to a temporary file
// and renamed into place. Throws EOutputError with the path and the system's
// message when the file cannot be created or written.
void WriteExportFile(const QString& path, std::string_view bytes, const std::string& databasePath);

// The same for a workbook (WriteWorkbookFile): fill builds it, the file then
// replaces path; its failures name path, never a temporary file.
void WriteExportFileWith(const QString& path, const std::string& databasePath,
                         const std::function<void(TWorkbook& book)>& fill);

} // namespace morvane
