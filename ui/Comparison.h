#pragma once
// Snapshots and comparisons in the main window, items at the end of the
// "Экспорт" menu: "Сохранить снимок…" writes
// the current report as a saved snapshot; "Сравнить с…" compares a snapshot
// or another database (the older side) with the database shown (the newer
// side) and shows the comparison in place of the tree; "Закончить
// сравнение" (or opening another database) brings the tree back.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "Diff.h"

class QAction;
class QMenu;
class QTreeView;

namespace morvane {

class TDiffModel;
class TfrmMain;

class TComparison final : public QObject {
    Q_OBJECT
public:
    // Adds the items to the window's "Экспорт" menu and the comparison view
    // beside the tree (hidden). "Закончить сравнение" shows only during a
    // comparison.
    explicit TComparison(TfrmMain& window);

    // Asked for the file to write / to compare with; empty: cancelled.
    // The platform's file dialogs unless tests set them.
    std::function<QString()> AskSnapshotPath;
    std::function<QString()> AskComparedFile;

    void SaveSnapshotClick();
    void CompareClick();
    void EndComparisonClick();

    // Writes the current report to path; false (with the message shown) on failure.
    bool SaveSnapshot(const QString& path);
    // Compares file (a snapshot or a database) with the database shown.
    bool CompareWith(const QString& file);
    void EndComparison();

    bool Comparing() const { return diff_ != nullptr; }
    // The comparison shown: per table the change of every figure, for other
    // views (the map's colouring by growth); none outside a comparison.
    std::shared_ptr<const diff::TDiff> Diff() const { return diff_; }

    QMenu* mnuCompare; // the window's "Экспорт"
    QAction* mniSaveSnapshot;
    QAction* mniCompare;
    QAction* mniEndCompare;
    QTreeView* DiffView;
    TDiffModel* DiffModel;

signals:
    void ComparisonChanged();

private:
    void ShowColumnMenu(const QPoint& at);
    TfrmMain& window_;
    std::shared_ptr<const diff::TDiff> diff_;
};

} // namespace morvane
