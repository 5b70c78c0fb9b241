#include "FileOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace morvane {

void TDesktopOpener::Open(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

} // namespace morvane
