#pragma once
// The result tree as the exports and the clipboard see it: the shown columns
// in display order with their current widths and alignments, the rows in
// their current order with every group expanded, and the view settings that
// change the texts (thousands separators) and the renderings (plain build).
#include <ctime>
#include <string>
#include <vector>

#include "render/ExportView.h"

class QHeaderView;
class QTreeView;

namespace morvane {

class TRowModel;

struct TTreeExportSettings {
    bool Plain = false;
    std::string FilePath; // the analysed file: named by the HTML page and the workbook
    std::time_t AnalysedAt = 0;
    std::vector<TSummaryLine> Summary{}; // the file-level summary after the table
    std::string NotesHeading{};          // the closing section (the advice) after it
    std::vector<TExportNote> Notes{};
};

// Every shown column, in display order. The tree column is the model's
// column 0, wherever the user dragged it.
std::vector<TExportColumn> ShownColumns(const QHeaderView& header);

// The tree's font, header and row heights and screen resolution.
TExportStyle TreeStyle(const QTreeView& view);

// The whole tree: every row, collapsed groups included.
TExportView TreeExportView(const QTreeView& view, const TRowModel& model, const TTreeExportSettings& settings);

// The selected rows only, in tree order; the tree column still spans the
// whole tree's depth. No file-level summary.
TExportView SelectionExportView(const QTreeView& view, const TRowModel& model, const TTreeExportSettings& settings);

} // namespace morvane
