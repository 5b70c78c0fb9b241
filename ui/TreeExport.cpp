/*
 * Turns the tree view and its model into the data the exports render. BaseView collects what both
 * kinds share: columns, settings, style and depth. TreeExportView then adds every row and the
 * totals, while SelectionExportView drops the file-level texts and keeps the selected rows only.
 */
#include "ui/TreeExport.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>
#include <unordered_set>

#include "ui/RowModel.h"

namespace morvane {

namespace {
TAlign AlignOf(const QVariant& alignment) {
    // No alignment given counts as left, so a header without a model still yields usable columns.
    const Qt::Alignment a = alignment.isValid() ? alignment.value<Qt::Alignment>() : Qt::Alignment(Qt::AlignLeft);
    if (a & Qt::AlignRight) return TAlign::Right;
    if (a & Qt::AlignHCenter) return TAlign::Center;
    return TAlign::Left;
}

TExportView BaseView(const QTreeView& view, const TRowModel& model, const TTreeExportSettings& settings) {
    TExportView v;
    v.Columns = ShownColumns(*view.header());
    // The depth comes from the full tree even when few rows follow.
    v.DeepestLevel = model.Tree() ? model.Tree()->DeepestLevel() : 0;
    v.TreeColumn = colTable;
    v.Separate = model.SeparateThousands();
    v.Plain = settings.Plain;
    v.FilePath = settings.FilePath;
    v.AnalysedAt = settings.AnalysedAt;
    v.Summary = settings.Summary;
    v.NotesHeading = settings.NotesHeading;
    v.Notes = settings.Notes;
    v.Style = TreeStyle(view);
    return v;
}
} // namespace

std::vector<TExportColumn> ShownColumns(const QHeaderView& header) {
    std::vector<TExportColumn> columns;
    const QAbstractItemModel* model = header.model();
    for (int visual = 0; visual < header.count(); ++visual) {
        // Walking visual positions yields display order: if logical column 3 was dragged to the
        // front, it is the first entry.
        const int logical = header.logicalIndex(visual);
        if (logical < 0 || header.isSectionHidden(logical)) continue;
        const QVariant align = model ? model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole) : QVariant();
        columns.push_back({logical, header.sectionSize(logical), AlignOf(align)});
    }
    return columns;
}

// Each value replaces the style's default only when the view has a usable one; a font sized in
// pixels, for instance, reports a point size of -1.
TExportStyle TreeStyle(const QTreeView& view) {
    TExportStyle s;
    const QFont& font = view.font();
    if (!font.family().isEmpty()) s.FontName = font.family().toStdString();
    if (font.pointSize() > 0) s.FontSize = font.pointSize();
    if (const int h = view.header()->sizeHint().height(); h > 0) s.HeaderHeight = h;
    if (view.model() && view.model()->rowCount() > 0)
        if (const int h = view.sizeHintForRow(0); h > 0) s.RowHeight = h;
    if (const int dpi = view.logicalDpiX(); dpi > 0) s.PixelsPerInch = dpi;
    return s;
}

TExportView TreeExportView(const QTreeView& view, const TRowModel& model, const TTreeExportSettings& settings) {
    TExportView v = BaseView(view, model, settings);
    if (model.Tree()) {
        // Rows are taken from the tree, not the view, so rows the view hides are included.
        v.Rows = AllRows(*model.Tree());
        v.Kinds = KindTotalsOf(*model.Tree());
    }
    return v;
}

TExportView SelectionExportView(const QTreeView& view, const TRowModel& model, const TTreeExportSettings& settings) {
    TExportView v = BaseView(view, model, settings);
    v.Summary.clear(); // a few rows copied, not the file
    v.NotesHeading.clear();
    v.Notes.clear();
    if (!model.Tree() || !view.selectionModel()) return v;
    // Selecting a row selects its cells, so ten columns give ten indexes for one node; the set
    // folds them into one.
    std::unordered_set<const TRowNode*> selected;
    // Any selected cell selects its row.
    for (const QModelIndex& i : view.selectionModel()->selectedIndexes())
        if (const TRowNode* n = model.NodeOf(i)) selected.insert(n);
    if (selected.empty()) return v;
    // Filtering the full list, rather than going through the selection, keeps tree order whatever
    // order the rows were clicked in.
    for (const TExportRow& row : AllRows(*model.Tree()))
        if (selected.count(row.Node)) v.Rows.push_back(row);
    return v;
}

} // namespace morvane
