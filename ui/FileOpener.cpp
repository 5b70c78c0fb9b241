/*
 * Opens a path through the desktop, after asking xdg-mime, where it is installed, whether the
 * file's type has a default application.
 */
#include "ui/FileOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace morvane {

namespace {
// False only when xdg-mime answers that no application opens the type.
bool SomeProgramOpens(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return true;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // A query that doesn't finish within three seconds is killed and counts as a yes, so a slow
    // helper doesn't block opening. The caller waits meanwhile.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}
} // namespace

bool TDesktopOpener::Open(const QString& path) {
    if (!SomeProgramOpens(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace morvane
