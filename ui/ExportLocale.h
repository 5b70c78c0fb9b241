#pragma once
// What the user's locale decides in the exports: the CSV list separator and
// the RTF page size.
#include <QLocale>
#include <string>

#include "render/RtfExport.h"

namespace morvane {

// Qt has no list separator: locales that write a decimal comma separate
// lists with ';' (so "1,5" stays one cell), the others with ','.
std::string ListSeparatorOf(const QLocale& locale);

// Letter paper for US units, A4 for the rest (UK units included: Britain
// prints on A4).
TMeasureSystem MeasureOf(const QLocale& locale);

} // namespace morvane
