#include "ExportFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "ExportError.h"

namespace morvane {

namespace {
bool WritableFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason) {
    throw EExportError((what + QStringLiteral(" \"") + QDir::toNativeSeparators(path) + QStringLiteral("\": ") + reason)
                           .toStdString());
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

void WriteExportFile(const QString& path, std::string_view bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("Не удалось создать файл"), path, file.errorString());
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush())
        Fail(QStringLiteral("Не удалось записать файл"), path, file.errorString());
    file.close();
}

bool CheckWritable(const QString& path) {
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        Fail(QStringLiteral("Не удалось создать файл"), path, file.errorString());
    return !existed;
}

} // namespace morvane
