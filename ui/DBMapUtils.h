#pragma once
// Window side of the page map: the colours taken from the system and the
// texts of the strip under the grid.
#include <QPalette>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "analysis/map/DBMap.h"
#include "ui/MapGrid.h"

namespace morvane {

// The fixed colours, with empty pages in the system's grey-text colour.
TMapPalette SystemMapPalette(const QPalette& system);

struct TMapLabels {
    QString Data;
    QString Status;
    QString Offset;
};

// Before any cell was selected: "Данные:", "Статус:", "Страница:".
TMapLabels InitialMapLabels();
// For page i of the entries (none, or i beyond the last page, gives the
// captions with nothing after them): "Страница N (смещение X)" with the
// byte offset of the page, what it holds (and the configuration object of
// its table, when object names one), the status and the kind of page.
TMapLabels MapCellLabels(const TPageData* entries, std::size_t i, uint32_t pageSize = 4096, const QString& object = {});
// What a kind of page is, for the line about a page: "данные", "индексы", ...
QString PageKindText(uint8_t kind);

} // namespace morvane
