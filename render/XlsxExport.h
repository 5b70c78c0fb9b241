#pragma once
// The Excel export: a workbook laid out as a spreadsheet pastes the tree.
// Row 1 holds the titles and stays frozen. The tree column takes
// DeepestLevel + 1 sheet columns: top-level names in A, child names in B
// (with the usual groups), then object names and the figures. Child rows are
// grouped under their group row, the group's button above them.
//
// Figures are numeric cells. With thousands separated they carry the number
// format "#,##0" (Excel's built-in format 3): Excel and LibreOffice draw its
// group separator in the reader's locale, a (non-breaking) space in Russian
// ones, a comma in English ones. A literal space in a format ("# ##0") is not
// a group separator: it is drawn once at its fixed place, so 1234567 would
// read "1234 567". Without separators the format is "0", which never turns
// large sizes into exponent form as "General" does.
#include "render/ExportView.h"
#include "output/WorkbookFile.h"

namespace morvane {

// Fills the workbook (WriteWorkbookFile writes it and reports failures).
void WriteXlsx(const TExportView& view, TWorkbook& book);

} // namespace morvane
