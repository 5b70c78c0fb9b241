/*
 * Turns an errno value into message text: a linear search of a small table gives the Russian
 * phrase, with the system's own text after it in brackets, and a code outside the table gives the
 * system's text alone.
 */
#include "output/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace morvane {

namespace {
constexpr TKnownSystemError kKnown[] = {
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
    {EFBIG, "файл слишком велик"},
    {EPIPE, "читающая сторона закрыта"},
    {EXDEV, "файл на другом диске"},
};
} // namespace

// The span points into a constant table of static lifetime, so it stays valid after the call.
std::span<const TKnownSystemError> KnownSystemErrors() { return kKnown; }

std::string SystemReason(int err) {
    std::string system = std::strerror(err);
    for (const TKnownSystemError& e : kKnown)
        if (e.Code == err) return std::string(e.Russian) + " (" + system + ")";
    return system;
}

} // namespace morvane
