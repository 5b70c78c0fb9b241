#pragma once
// The delimited text formats: a header line and one line per row, cells
// joined by a separator, lines ended by CR LF. The tree column takes
// DeepestLevel + 1 cells, the name in the cell of the row's level, so that a
// spreadsheet pastes top-level names in one column and child names in the next.
//
// A spreadsheet evaluates a cell that begins with "=", "+", "-" or "@" as a
// formula (and a leading tab or CR as the start of one), so a name read from
// a damaged or hostile file could run one there: such a cell gets a leading
// apostrophe, which spreadsheets take as "text follows".
#include <string>
#include <string_view>

#include "render/ExportView.h"
#include "render/PieceText.h"

namespace morvane {

// text with an apostrophe before it when it begins with = + - @ tab or CR.
std::string GuardFormula(std::string_view text);

// A share of the file (a fraction) as spreadsheets read a percentage:
// "2.7%", or "2,7%" with the decimal comma.
std::string SharePercentText(double share, bool decimalComma);

// A cell holding the separator, a double quote or a line break is quoted,
// inner quotes doubled.
std::string QuoteCell(std::string_view text, std::string_view separator);

// CSV as the clipboard holds it: figures as plain digits whatever the
// thousands switch says (a spreadsheet reads "14 963 427" as text), cells
// guarded. No byte-order mark, no summary.
std::string RenderCsv(const TExportView& view, std::string_view separator = ",");

// The CSV file: a UTF-8 byte-order mark (without it Excel reads the file in
// the ANSI code page), the rows as RenderCsv gives them, and the file-level
// summary after an empty line, one "label, figure, unit, note" line each.
std::string RenderCsvFile(const TExportView& view, std::string_view separator = ",");
// The same file handed to put in pieces of about 64 KB.
void WriteCsvFile(const TExportView& view, std::string_view separator, const TPutPiece& put);

// "Plain text" / "Unicode text": tab-separated, the cell texts as the tree
// shows them (thousands as the switch says), cells guarded.
std::string RenderPlainText(const TExportView& view);

} // namespace morvane
