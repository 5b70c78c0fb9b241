#include "ErrorHandler.h"

#include <exception>

namespace morvane {

bool RunGuarded(const std::function<void()>& command, const std::function<void(const QString&)>& report) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

} // namespace morvane
