#include "TextCollation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace morvane {

TTextCompare LocaleTextCompare() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return [collator](std::string_view a, std::string_view b) {
        const int c = collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                                       QString::fromUtf8(b.data(), qsizetype(b.size())));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
}

} // namespace morvane
