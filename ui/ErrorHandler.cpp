#include "ui/ErrorHandler.h"

#include <exception>

#include "lowlevel/OutOfMemory.h"

namespace morvane {

bool RunGuarded(const std::function<void()>& command, const std::function<void(const QString&)>& report) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        // A failed allocation says so in words, never "std::bad_alloc".
        report(QString::fromUtf8(ErrorText(e).c_str()));
    } catch (...) {
        report(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

} // namespace morvane
