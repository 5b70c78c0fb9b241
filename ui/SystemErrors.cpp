#include "SystemErrors.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace morvane {

namespace {
struct TKnownError {
    int Code;
    const char* Russian;
};

constexpr TKnownError kKnown[] = {
    {ENOENT, "файл или папка не найдены"},
    {EACCES, "нет прав доступа"},
    {EPERM, "операция не разрешена"},
    {EISDIR, "это папка, а не файл"},
    {ENOTDIR, "часть пути не является папкой"},
    {ENOSPC, "на диске нет места"},
#ifdef EDQUOT // not in the Windows C runtime
    {EDQUOT, "превышена квота диска"},
#endif
    {EROFS, "файловая система доступна только для чтения"},
    {EIO, "ошибка ввода-вывода"},
    {ENXIO, "устройство недоступно"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {EMFILE, "открыто слишком много файлов"},
    {EBUSY, "файл занят"},
    {ETXTBSY, "файл занят"},
};
} // namespace

QString RussianSystemErrors(const QString& message) {
    QString out = message;
    for (const TKnownError& e : kKnown) {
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
