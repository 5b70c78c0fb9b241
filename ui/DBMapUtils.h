#pragma once
// Window side of the page map: the colours taken from the system and the
// texts of the strip under the grid.
#include <QPalette>
#include <QString>
#include <cstddef>

#include "DBMap.h"
#include "MapGrid.h"

namespace morvane {

// The fixed colours, with empty pages in the system's grey-text colour.
TMapPalette SystemMapPalette(const QPalette& system);

struct TMapLabels {
    QString Data;
    QString Status;
    QString Offset;
};

// Before any cell was selected: "Данные:", "Статус:", "Смещение:".
TMapLabels InitialMapLabels();
// For page i of the entries (none, or i beyond the last page, gives the
// captions with nothing after them). The offset is the page number.
TMapLabels MapCellLabels(const TPageData* entries, std::size_t i);

} // namespace morvane
