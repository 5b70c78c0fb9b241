#pragma once
// The tab "По видам" beside the treemap: one line per kind of configuration
// object and one for the platform's tables, with their tables, "Всего",
// "На диске" and "% файла" (KindTotalsOf over the rows the tree shows).
#include <QTableWidget>

namespace morvane {

class TRowTree;

class TKindTotalsPane final : public QTableWidget {
    Q_OBJECT
public:
    explicit TKindTotalsPane(QWidget* parent = nullptr);
    // None (or an empty tree) clears the table.
    void ShowTotals(const TRowTree* rows, bool separate);
};

} // namespace morvane
