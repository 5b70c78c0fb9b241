#pragma once
// The panel "Что можно вернуть" above the file's parts under the tree: what
// a compaction gives back and one line per piece of advice (its title and
// bytes; the text as the tooltip and below the list). A click on an entry
// selects its tables in the tree. It follows the window: filled when a run's
// results are shown, emptied with them, hidden with the tree.
#include <QWidget>

#include "advice/AdviceReport.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace morvane {

class MainWindow;
struct TTreeExportSettings;

class TAdvicePanel final : public QWidget {
    Q_OBJECT
public:
    // Puts itself into the window's layout, above the breakdown panel.
    explicit TAdvicePanel(MainWindow& window);

    const TRunAdvice& Advice() const { return advice_; }
    // The reclaimable line first in the summary and the advice as the
    // exports' closing section.
    void AddToExport(TTreeExportSettings& settings) const;
    // The reclaimable line of the shown run; empty when unknown.
    QString ReclaimText() const;

    QListWidget* List() const { return list_; }
    QLabel* Details() const { return details_; }
    // Selects the entry's tables in the tree (the first becomes current).
    void SelectTables(int entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void Clear();
    MainWindow& window_;
    TRunAdvice advice_;
    QLabel* heading_;
    QListWidget* list_;
    QLabel* details_;
};

} // namespace morvane
