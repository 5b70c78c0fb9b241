#include "DBMapUtils.h"

namespace morvane {

TMapPalette SystemMapPalette(const QPalette& system) {
    TMapPalette p = DefaultMapPalette();
    p[static_cast<std::size_t>(TMapColour::Empty)] = system.color(QPalette::Disabled, QPalette::WindowText);
    return p;
}

TMapLabels InitialMapLabels() {
    return {QStringLiteral("Данные:"), QStringLiteral("Статус:"), QStringLiteral("Смещение:")};
}

TMapLabels MapCellLabels(const TPageData* entries, std::size_t i) {
    TMapLabels l{QStringLiteral("Данные: "), QStringLiteral("Статус: "), QStringLiteral("Смещение: ")};
    if (!entries || i >= entries->size()) return l;
    const TPageInfo e = (*entries)[i];
    l.Data += QString::fromUtf8(e.Data.data(), qsizetype(e.Data.size()));
    const std::string_view s = StatusText(e.Status);
    l.Status += QString::fromUtf8(s.data(), qsizetype(s.size()));
    l.Offset += QString::number(quint64(i));
    return l;
}

} // namespace morvane
