#pragma once
// Exports of one table's fields pane: an HTML page, an RTF document and an
// Excel workbook, each with a heading (table, object, records), the fields
// table and the largest records; and the tab-separated text the pane copies.
// Cells are the pane's texts (FieldColumns.h); escaping comes from the tree
// exports (HtmlEscape, RtfEscape).
#include <string>
#include <string_view>

#include "analysis/fields/FieldReport.h"
#include "output/WorkbookFile.h"

namespace morvane {

std::string RenderFieldsHtml(const TFieldReport& report, bool separate);
std::string RenderFieldsRtf(const TFieldReport& report, bool separate);
// Fills the workbook (WriteWorkbookFile writes it and reports failures).
void WriteFieldsXlsx(const TFieldReport& report, bool separate, TWorkbook& book);
// The CSV file: a UTF-8 byte-order mark, the heading, the fields (figures as
// plain digits) and, after an empty line, the largest records; cells guarded
// against formulas and quoted as the tree's CSV.
std::string RenderFieldsCsv(const TFieldReport& report, std::string_view separator = ",");
// Header line and one line per field, cells separated by tabs.
std::string RenderFieldsTsv(const TFieldReport& report, bool separate);

// "Таблица: _Reference40 (Справочники.Номенклатура)", then the records line.
std::string FieldsHeading(const TFieldReport& report);
std::string FieldsSummary(const TFieldReport& report, bool separate);

} // namespace morvane
