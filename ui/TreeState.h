#pragma once
// What the user did in the result tree, kept across a run on the same file:
// expanded groups, selected rows, the current row, the row at the top of the
// view and the sort. Rows are matched by table names (a row's key is the
// names from the top row down), so a new run's rows find their places.
#include <QSet>
#include <QString>

class QTreeView;

namespace morvane {

class TRowModel;
struct TRowNode;

struct TTreeState {
    QSet<QString> Expanded;
    QSet<QString> Selected;
    QString Current;
    QString Top; // the row at the top of the view
    int HorizontalScroll = 0;
    int SortColumn = -1;
    bool SortDescending = false;
};

QString NodeKey(const TRowNode* node);

// The sort is the window's; Save leaves it for the caller to fill in.
TTreeState SaveTreeState(const QTreeView& view, const TRowModel& model);
// Expands, selects and scrolls; rows without a match are left alone.
void RestoreTreeState(QTreeView& view, const TRowModel& model, const TTreeState& state);

} // namespace morvane
