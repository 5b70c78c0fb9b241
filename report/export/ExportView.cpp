/*
 * Builds the view the exports render and the texts they share. MakeExportView flattens the row
 * tree, copies the options and picks the columns in their initial order. The rows hold pointers to
 * the tree's nodes, so the tree must outlive the view.
 */
#include "ExportView.h"

#include "FormatNumber.h"

namespace morvane {

std::string SummaryText(const TSummaryLine& line, bool separate) {
    std::string out = line.Label;
    if (line.Value) {
        out += ": " + FormatNumber(*line.Value, separate);
        if (!line.Unit.empty()) out += " " + line.Unit;
        if (!line.Note.empty()) out += " (" + line.Note + ")";
    } else if (!line.Note.empty()) {
        // A heading such as "Состав файла" has neither figure nor note and stays a bare label; a
        // note without a label stands alone, with no leading colon.
        out += out.empty() ? line.Note : ": " + line.Note;
    }
    return out;
}

std::string ViewCellText(const TExportView& view, const TRowRecord& row, int column, bool separate) {
    std::string text = CellText(row, column, separate);
    // Only the first comma is replaced: "2,6" with DecimalPoint "." becomes "2.6". Text without a
    // comma is returned unchanged.
    if (column == colShare && !view.DecimalPoint.empty()) {
        const auto comma = text.find(',');
        if (comma != std::string::npos) text.replace(comma, 1, view.DecimalPoint);
    }
    return text;
}

std::string FileNameOf(std::string_view path) {
    // A path that ends in a separator gives an empty name.
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ProgramVersion() { return "Morvane " MORVANE_VERSION; }

std::vector<TExportRow> AllRows(const TRowTree& tree) {
    std::vector<TExportRow> rows;
    rows.reserve(tree.NodeCount());
    tree.ForEach([&](const TRowNode& node, int level) { rows.push_back({&node, level}); });
    return rows;
}

TExportColumn DefaultColumn(int column) {
    const TColumnInfo& info = ColumnInfo(column);
    return {column, info.Width, info.RightAlign ? TAlign::Right : TAlign::Left};
}

TExportView MakeExportView(const TRowTree& tree, const TViewOptions& options) {
    TExportView view;
    view.Rows = AllRows(tree);
    view.DeepestLevel = tree.DeepestLevel();
    view.Separate = options.Separate;
    view.Plain = options.Plain;
    view.FilePath = options.FilePath;
    view.AnalysedAt = options.AnalysedAt;
    view.Summary = options.Summary;
    if (options.WithKinds) view.Kinds = KindTotalsOf(tree);

    // The plain build has no record-count and record-length columns.
    for (int c : InitialColumnOrder()) {
        if (options.Plain && (c == colRecords || c == colRecordLength)) continue;
        // This is a range test on column numbers: any column numbered between colDeletedSize and
        // colRecordLength is hidden by the same switch, so renumbering columns changes what it
        // covers.
        if (!options.ShowDeleted && c >= colDeletedSize && c <= colRecordLength) continue;
        if (!options.WithFree && c == colFree) continue;
        if (!options.WithDisk && (c == colDisk || c == colShare)) continue;
        if (!options.WithPurpose && c == colPurpose) continue;
        view.Columns.push_back(DefaultColumn(c));
    }
    return view;
}

} // namespace morvane
