#pragma once
// Renderings of the comparison table: an aligned text table for a terminal,
// CSV, an HTML page and an Excel workbook. Each begins with the file-level
// lines (the file's size, free pages, free space inside tables, ...), then
// the tables.
#include <string>
#include <string_view>

#include "compare/DiffTable.h"
#include "output/WorkbookFile.h"

namespace morvane::diff {

// Lines end with "\n"; no line has trailing spaces.
std::string RenderDiffText(const TDiffTable& table);
// Cells joined by separator, lines ended by CR LF, after a UTF-8 byte-order
// mark; name cells guarded against formulas; the file-level lines come
// first, an empty line after them. Made for MakeDiffTable with Separate and PlusSign off.
std::string RenderDiffCsv(const TDiffTable& table, std::string_view separator = ",");
// UTF-8, growth on a warm background, shrinkage on a cool one; the groups
// fold, the columns sort and a filter box narrows the rows as on the
// report's page.
std::string RenderDiffHtml(const TDiffTable& table);
// Two sheets: "Файл" (the two sides and the file-level lines) and
// "Сравнение" (the rows: frozen titles and names, autofilter, fitted widths,
// printed landscape one page wide), with the sides in the properties.
// Fills the workbook (WriteWorkbookFile writes it and reports failures).
void WriteDiffXlsx(const TDiffTable& table, TWorkbook& book);

} // namespace morvane::diff
