/*
 * Picks a folder for exports and passes finished bytes or a workbook builder to the output
 * writers. SystemExportFolders gathers the candidates, ChooseExportFolder tests them in order, and
 * the two write functions convert the path with CorePath first.
 */
#include "ui/ExportFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "ui/CorePath.h"
#include "output/OutputFile.h"
#include "output/WorkbookFile.h"

namespace morvane {

namespace {
bool WritableFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
#ifdef Q_OS_WIN
    // Windows' answer to "writable?" looks at the read-only attribute only,
    // not at the folder's permissions (Program Files) or a read-only share:
    // a file made and removed there tells.
    if (!info.isDir()) return false;
    // The probe gets a unique name in place of the X's and is deleted when the object goes out of
    // scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("morvane-XXXXXX.tmp")));
    return probe.open();
#else
    return info.isDir() && info.isWritable();
#endif
}

} // namespace

TExportFolders SystemExportFolders() {
    TExportFolders f;
    f.Program = QCoreApplication::applicationDirPath();
    for (auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::CacheLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        // Qt returns an empty path when it can't determine a location; such a one is left out.
        if (!path.isEmpty()) f.Fallbacks << path;
    }
    return f;
}

TExportTarget ChooseExportFolder(const TExportFolders& folders) {
    if (WritableFolder(folders.Program)) return {folders.Program, false};
    // mkpath also succeeds for a folder that already exists. A fallback may thus be created and
    // still be passed over if it proves not writable.
    for (const QString& folder : folders.Fallbacks)
        if (QDir().mkpath(folder) && WritableFolder(folder)) return {folder, true};
    return {folders.Program, false};
}

void WriteExportFile(const QString& path, std::string_view bytes, const std::string& databasePath) {
    WriteOutputFile(CorePath(path), bytes, databasePath);
}

void WriteExportFileWith(const QString& path, const std::string& databasePath,
                         const std::function<void(TWorkbook& book)>& fill) {
    WriteWorkbookFile(CorePath(path), databasePath, fill);
}

} // namespace morvane
