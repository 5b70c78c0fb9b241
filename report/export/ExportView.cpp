#include "ExportView.h"

namespace morvane {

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

    // The plain build has no record-count and record-length columns.
    for (int c : InitialColumnOrder()) {
        if (options.Plain && (c == colRecords || c == colRecordLength)) continue;
        if (!options.ShowDeleted && c >= colDeletedSize && c <= colRecordLength) continue;
        if (!options.WithFree && c == colFree) continue;
        if (!options.WithDisk && (c == colDisk || c == colShare)) continue;
        if (!options.WithPurpose && c == colPurpose) continue;
        view.Columns.push_back(DefaultColumn(c));
    }
    return view;
}

} // namespace morvane
