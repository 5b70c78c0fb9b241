/*
 * Turns the row tree into a view, a list of rows and columns that exports walk without touching
 * the tree again. MakeExportView gathers the rows through AllRows and picks the columns, and
 * MakeFlatView derives a table without groups from such a view. ExportCellText serves the flat
 * table's own columns and hands the rest to ViewCellText. A view holds pointers to tree nodes, and
 * so does a flat view made from it, so the tree must outlive both.
 */
#include "render/ExportView.h"

#include <ctime>

#include "analysis/FormatNumber.h"
#include "analysis/RowKind.h"
#include "render/space/SpaceText.h"

namespace morvane {

std::string SummaryText(const TSummaryLine& line, bool separate) {
    std::string out = line.Label;
    if (line.Value) {
        out += ": " + FormatNumber(*line.Value, separate);
        if (!line.Unit.empty()) out += " " + line.Unit;
        if (!line.Note.empty()) out += " (" + line.Note + ")";
    } else if (!line.Note.empty()) {
        // Without a figure the note loses its parentheses: label "A" and note "b" give "A: b", an
        // empty label gives just "b".
        out += out.empty() ? line.Note : ": " + line.Note;
    }
    return out;
}

TSummaryLine ShareLine(std::string label, uint64_t bytes, uint64_t whole, TSummaryRole role) {
    TSummaryLine line{std::move(label), bytes, "байт", FormatShare(bytes, whole)};
    // An empty whole gives a share of 0 instead of NaN; 27 bytes of 1000 give 0.027.
    line.Share = whole == 0 ? 0.0 : double(bytes) / double(whole);
    line.Role = role;
    return line;
}

TSummaryLine HeadingLine(std::string label) {
    TSummaryLine line{std::move(label), std::nullopt, "", ""};
    line.Role = TSummaryRole::Heading;
    return line;
}

std::string ViewCellText(const TExportView& view, const TRowRecord& row, int column, bool separate) {
    std::string text = CellText(row, column, separate);
    if (column == colShare && !view.DecimalPoint.empty()) {
        const auto comma = text.find(',');
        if (comma != std::string::npos) text.replace(comma, 1, view.DecimalPoint);
    }
    return text;
}

std::string FileNameOf(std::string_view path) {
    // Without a separator the whole path is the name; a path that ends in one gives an empty name.
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string AnalysisTimeText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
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

std::string_view ExportColumnTitle(int column) {
    if (column == colKind) return "Вид";
    if (column == colRole) return "Роль";
    return ColumnInfo(column).Title;
}

bool ExportTextColumn(int column) { return column == colKind || column == colRole || IsTextColumn(column); }

std::string ExportCellText(const TExportView& view, const TRowRecord& row, int column, bool separate) {
    // Both flat-only columns must be answered before the fallback, whose CellText serves the
    // tree's columns.
    if (column == colKind) return KindOfRow(row);
    if (column == colRole) return row.Naming.Role;
    if (view.Flat && column == colObject) return row.ObjectName.empty() ? row.Naming.Owner : row.ObjectName;
    if (view.Flat && column == colPurpose)
        return row.Naming.Purpose.empty() && row.Naming.Unknown ? "(нет в схеме данных)" : row.Naming.Purpose;
    return ViewCellText(view, row, column, separate);
}

TExportView MakeFlatView(const TExportView& view) {
    TExportView flat = view;
    flat.Flat = true;
    flat.DeepestLevel = 0;
    // Rows and columns are refilled from the untouched view; all other settings, such as the
    // summary and notes, carry over from the copy.
    flat.Rows.clear();
    for (const TExportRow& r : view.Rows)
        if (!r.Node->Row.IsGroup) flat.Rows.push_back({r.Node, 0});
    flat.Columns.clear();
    for (int c : {int(colKind), int(colTable), int(colObject), int(colRole), int(colPurpose)}) {
        TExportColumn col = c == colKind || c == colRole ? TExportColumn{c, 100, TAlign::Left} : DefaultColumn(c);
        flat.Columns.push_back(col);
    }
    // Text columns were placed above, so only figures follow, and a figure hidden in the view
    // stays hidden here.
    for (const TExportColumn& c : view.Columns)
        if (!IsTextColumn(c.Column)) flat.Columns.push_back(c);
    flat.TreeColumn = colTable;
    return flat;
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
        // The range test relies on the deleted-record columns being numbered consecutively from
        // colDeletedSize to colRecordLength; a column numbered between them would be hidden with
        // them.
        if (!options.ShowDeleted && c >= colDeletedSize && c <= colRecordLength) continue;
        if (!options.WithFree && c == colFree) continue;
        if (!options.WithDisk && (c == colDisk || c == colShare)) continue;
        if (!options.WithPurpose && c == colPurpose) continue;
        view.Columns.push_back(DefaultColumn(c));
    }
    return view;
}

} // namespace morvane
