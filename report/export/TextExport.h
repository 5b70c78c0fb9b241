#pragma once
// The clipboard's text formats: a header line and one line per row, cells
// joined by a separator, lines ended by CR LF. The tree column takes
// DeepestLevel + 1 cells, the name in the cell of the row's level, so that a
// spreadsheet pastes top-level names in one column and child names in the next.
#include <string>
#include <string_view>

#include "ExportView.h"

namespace morvane {

// A cell holding the separator, a double quote or a line break is quoted,
// inner quotes doubled.
std::string QuoteCell(std::string_view text, std::string_view separator);

// CSV with the locale's list separator (a comma when it has none).
std::string RenderCsv(const TExportView& view, std::string_view separator = ",");

// "Plain text" / "Unicode text": the same, tab-separated.
std::string RenderPlainText(const TExportView& view);

} // namespace morvane
