#pragma once
// Renderings of the comparison table: an aligned text table for a terminal,
// CSV, an HTML page and an Excel workbook. Each ends with the file-level
// lines (the file's size, free pages, free space inside tables, ...).
#include <string>
#include <string_view>

#include "DiffTable.h"

namespace morvane::diff {

// Lines end with "\n"; no line has trailing spaces.
std::string RenderDiffText(const TDiffTable& table);
// Cells joined by separator, lines ended by CR LF, after a UTF-8 byte-order
// mark; name cells guarded against formulas; the file-level lines follow
// after an empty line. Made for MakeDiffTable with Separate and PlusSign off.
std::string RenderDiffCsv(const TDiffTable& table, std::string_view separator = ",");
// UTF-8, growth on a warm background, shrinkage on a cool one.
std::string RenderDiffHtml(const TDiffTable& table);
// Two sheets: "Сравнение" (the rows) and "Файл" (the file-level lines).
// Throws EExportError; no partial file is left.
void WriteDiffXlsx(const TDiffTable& table, const std::string& path);

} // namespace morvane::diff
