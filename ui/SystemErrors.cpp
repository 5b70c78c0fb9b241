#include "ui/SystemErrors.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "output/SystemReason.h"

namespace morvane {

QString RussianSystemErrors(const QString& message) {
    QString out = message;
    for (const TKnownSystemError& e : KnownSystemErrors()) {
        const QString system = QString::fromLocal8Bit(std::strerror(e.Code));
        const QString russian = QString::fromUtf8(e.Russian) + QStringLiteral(" (") + system + QLatin1Char(')');
        // Once per text, and never twice over.
        if (!out.contains(system, Qt::CaseInsensitive) || out.contains(russian)) continue;
        const qsizetype at = out.indexOf(system, 0, Qt::CaseInsensitive);
        out.replace(at, system.size(), russian);
    }
    // A file that is not a regular one (a device, a pipe) has no errno text.
    static const QString notRegular = QStringLiteral("not a regular file");
    if (out.contains(notRegular, Qt::CaseInsensitive))
        out.replace(out.indexOf(notRegular, 0, Qt::CaseInsensitive), notRegular.size(),
                    QStringLiteral("это не обычный файл (not a regular file)"));
    return out;
}

} // namespace morvane
