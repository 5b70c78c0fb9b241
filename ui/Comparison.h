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
#include <optional>

#include "compare/Diff.h"
#include "render/treemap/Treemap.h"

class QAction;
class QLabel;
class QMenu;
class QTreeView;
class QTabWidget;
class QTreeWidget;

namespace morvane {

class TByteSource;
class TDiffModel;
class TTreemapView;
class MainWindow;

class TComparison final : public QObject {
    Q_OBJECT
public:
    // Adds the items to the window's "Экспорт" menu and the comparison view
    // beside the tree (hidden). "Закончить сравнение" shows only during a
    // comparison.
    explicit TComparison(MainWindow& window);

    // Asked for the file to write / to compare with; empty: cancelled.
    // The platform's file dialogs unless tests set them.
    std::function<QString()> AskSnapshotPath;
    std::function<QString()> AskComparedFile;
    // Where a compared database is read (tests give slow sources); the file itself when unset.
    std::function<std::shared_ptr<TByteSource>(const std::string& path)> SourceFactory;

    void AskAndSaveSnapshot();
    void AskAndCompare();
    void EndShownComparison();

    // Writes the current report to path; false (with the message shown) on failure.
    bool SaveSnapshot(const QString& path);
    // Compares file (a snapshot or a database) with the database shown. A
    // database is analysed on a worker thread, the window answering, with
    // its progress in the status bar; Esc or "Отмена" stops it ("Сравнение
    // отменено") and whatever was shown stays.
    bool CompareWith(const QString& file);
    void EndComparison();

    bool Comparing() const { return diff_ != nullptr; }
    // The comparison shown: per table the change of every figure, for other
    // views (the map's colouring by growth); none outside a comparison.
    std::shared_ptr<const diff::TDiff> Diff() const { return diff_; }

    QMenu* ExportMenu; // the window's "Экспорт"
    QAction* SaveSnapshotAction;
    QAction* CompareAction;
    QAction* EndCompareAction;
    QWidget* ComparisonPanel; // the line of the two sides, the table, the file's changes
    QLabel* SidesLabel;       // "Было: …, <date> — Стало: …, <date>"
    QTreeView* DiffView;
    TDiffModel* DiffModel;
    QTreeWidget* FileChanges; // the file-level lines under the table
    // The treemap of the newer side coloured by the growth of "Всего" (a
    // tab beside the file's changes), with old, new and change in its hints.
    TTreemapView* GrowthView;
    QTabWidget* TabsBelow;
    // The change of "Всего" of a table of the newer side's picture; the
    // largest change of any table (the scale's end).
    int64_t GrowthOf(const std::string& table) const;
    uint64_t LargestGrowth() const { return largest_; }

    // "Было: снимок F, <date> — Стало: F, <date>": the date is the database
    // file's modification time (as the snapshot recorded it), else the time
    // of the analysis, in local time.
    // olderFile: the file compared with (the snapshot's own path for a snapshot).
    static QString SidesLine(const diff::TDiff& d, const QString& olderFile, bool olderIsSnapshot);

signals:
    void ComparisonChanged();

private:
    void ShowColumnMenu(const QPoint& at);
    void ShowFileChanges();
    // The compared database analysed on a worker; throws its failure, none when cancelled.
    std::optional<diff::TSnapshot> AnalyseOlder(const QString& file);
    MainWindow& window_;
    void ShowGrowthMap();
    std::shared_ptr<const diff::TDiff> diff_;
    std::unique_ptr<TTreemap> growthMap_;
    uint64_t largest_ = 0;
};

} // namespace morvane
