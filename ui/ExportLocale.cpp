/*
 * Derives two export settings from a locale: the list separator from its decimal point, the
 * measure from its units.
 */
#include "ui/ExportLocale.h"

namespace morvane {

std::string ListSeparatorOf(const QLocale& locale) { return locale.decimalPoint() == QStringLiteral(",") ? ";" : ","; }

TMeasureSystem MeasureOf(const QLocale& locale) {
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? TMeasureSystem::US : TMeasureSystem::Metric;
}

} // namespace morvane
