/*
 * Saves and restores the look of the tree by walking the model and comparing rows by text keys,
 * since indexes and node pointers do not outlive a run. One walk on restore expands groups at
 * once, but only collects the selection, the current row and the top row, which are applied when
 * it ends.
 */
#include "ui/TreeState.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>
#include <functional>

#include "ui/RowModel.h"
#include "analysis/Rows.h"

namespace morvane {

namespace {
// Every index of column 0, parents before children.
void ForEachIndex(const TRowModel& model, const std::function<void(const QModelIndex&)>& fn,
                  const QModelIndex& parent = {}) {
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        fn(i);
        if (model.hasChildren(i)) ForEachIndex(model, fn, i);
    }
}
} // namespace

QString NodeKey(const TRowNode* node) {
    QString key;
    for (const TRowNode* n = node; n; n = n->Parent) {
        const QString name = QString::fromStdString(n->Row.TableName);
        // Built from the row upwards: row B under A gives "B", then "A/B". Siblings of the same
        // name share a key, and a null node gives an empty one.
        key = key.isEmpty() ? name : name + QLatin1Char('/') + key;
    }
    return key;
}

TTreeState SaveTreeState(const QTreeView& view, const TRowModel& model) {
    TTreeState s;
    ForEachIndex(model, [&](const QModelIndex& i) {
        if (view.isExpanded(i)) s.Expanded.insert(NodeKey(model.NodeOf(i)));
    });
    if (const QItemSelectionModel* sel = view.selectionModel()) {
        for (const QModelIndex& i : sel->selectedRows()) s.Selected.insert(NodeKey(model.NodeOf(i)));
        if (sel->currentIndex().isValid()) s.Current = NodeKey(model.NodeOf(sel->currentIndex()));
    }
    const QModelIndex top = view.indexAt(QPoint(1, 1));
    if (top.isValid()) s.Top = NodeKey(model.NodeOf(top));
    s.HorizontalScroll = view.horizontalScrollBar()->value();
    return s;
}

void RestoreTreeState(QTreeView& view, const TRowModel& model, const TTreeState& state) {
    QItemSelection selection;
    QModelIndex current, top;
    const int last = model.columnCount() - 1;
    ForEachIndex(model, [&](const QModelIndex& i) {
        const QString key = NodeKey(model.NodeOf(i));
        if (state.Expanded.contains(key)) view.expand(i);
        // The range spans all columns, because selectedRows reports a row only when it is selected
        // whole.
        if (state.Selected.contains(key)) selection.select(i, i.siblingAtColumn(last));
        if (key == state.Current) current = i;
        if (key == state.Top) top = i;
    });
    if (QItemSelectionModel* sel = view.selectionModel()) {
        // NoUpdate moves the current row without touching the selection, which the next call then
        // replaces.
        if (current.isValid()) sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        sel->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // Scrolling waits for the expansions, which move rows. The horizontal value goes last because
    // scrollTo may scroll sideways too.
    if (top.isValid()) view.scrollTo(top, QAbstractItemView::PositionAtTop);
    view.horizontalScrollBar()->setValue(state.HorizontalScroll);
}

} // namespace morvane
