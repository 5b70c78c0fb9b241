/*
 * Builds the colours and strip texts of the page map. MapCellLabels turns one entry index into
 * three captions with their values, using PageKindText for the kind; an index without an entry
 * leaves the captions bare.
 */
#include "ui/DBMapUtils.h"

#include "analysis/FormatNumber.h"

namespace morvane {

TMapPalette SystemMapPalette(const QPalette& system) {
    TMapPalette p = DefaultMapPalette();
    p[static_cast<std::size_t>(TMapColour::Empty)] = system.color(QPalette::Disabled, QPalette::WindowText);
    return p;
}

TMapLabels InitialMapLabels() {
    return {QStringLiteral("Данные:"), QStringLiteral("Статус:"), QStringLiteral("Страница:")};
}

QString PageKindText(uint8_t kind) {
    switch (kind) {
    case pkService: return QStringLiteral("служебная");
    case pkData: return QStringLiteral("данные");
    case pkIndex: return QStringLiteral("индексы");
    case pkBlob: return QStringLiteral("блобы");
    case pkObjectHeader: return QStringLiteral("заголовок или таблица размещения объекта");
    default: return {};
    }
}

TMapLabels MapCellLabels(const TPageData* entries, std::size_t i, uint32_t pageSize, const QString& object) {
    TMapLabels l{QStringLiteral("Данные: "), QStringLiteral("Статус: "), QStringLiteral("Страница: ")};
    // The null test must come first, since entries is dereferenced for its size.
    if (!entries || i >= entries->size()) return l;
    const TPageInfo e = (*entries)[i];
    l.Data += QString::fromUtf8(e.Data.data(), qsizetype(e.Data.size()));
    // The object is appended only when the page text doesn't contain it yet, so its name isn't
    // shown twice.
    if (!object.isEmpty() && !l.Data.contains(object)) l.Data += QStringLiteral(" — ") + object;
    const std::string_view s = StatusText(e.Status);
    l.Status += QString::fromUtf8(s.data(), qsizetype(s.size()));
    // An empty page gets no kind, whatever its Kind field holds.
    if (e.Status != psEmpty) {
        const QString kind = PageKindText(e.Kind);
        if (!kind.isEmpty()) l.Status += QStringLiteral(", вид: ") + kind;
    }
    // The offset is multiplied in 64 bits: page 1048576 of 4096 bytes starts at 4294967296, which
    // no longer fits 32 bits.
    l.Offset = QStringLiteral("Страница %1 (смещение %2)")
                   .arg(QString::fromStdString(FormatNumber(uint64_t(i), true)),
                        QString::fromStdString(FormatNumber(uint64_t(i) * pageSize, true)));
    return l;
}

} // namespace morvane
