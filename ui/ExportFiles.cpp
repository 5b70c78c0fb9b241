#include "ExportFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "OutputFile.h"

namespace morvane {

namespace {
bool WritableFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

TExportFolders SystemExportFolders() {
    TExportFolders f;
    f.Program = QCoreApplication::applicationDirPath();
    for (auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::CacheLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        if (!path.isEmpty()) f.Fallbacks << path;
    }
    return f;
}

TExportTarget ChooseExportFolder(const TExportFolders& folders) {
    if (WritableFolder(folders.Program)) return {folders.Program, false};
    for (const QString& folder : folders.Fallbacks)
        if (QDir().mkpath(folder) && WritableFolder(folder)) return {folder, true};
    return {folders.Program, false};
}

void WriteExportFile(const QString& path, std::string_view bytes, const std::string& databasePath) {
    WriteOutputFile(QFile::encodeName(path).toStdString(), bytes, databasePath);
}

void WriteExportFileWith(const QString& path, const std::string& databasePath,
                         const std::function<void(const std::string& temporaryPath)>& write) {
    WriteOutputFileWith(QFile::encodeName(path).toStdString(), databasePath, write);
}

} // namespace morvane
