#pragma once
// Item model of the result tree over the analysis rows. It reads the row
// tree in place: no copies of the rows, one index per node. Sorting reorders
// the tree's sibling lists and reports a layout change, so expansion,
// selection and the current item follow their rows.
#include <QAbstractItemModel>
#include <QColor>
#include <QString>

namespace morvane {

class TRowTree;
struct TRowNode;

// The share of the file in percent (a double) of a row, for the bar behind
// "% файла".
inline constexpr int kShareRole = Qt::UserRole + 1;

class TRowModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    // columnCount: the columns shown, 0 .. columnCount-1 of the row columns.
    explicit TRowModel(int columnCount, QObject* parent = nullptr);

    // The rows shown; nullptr shows an empty tree. The tree must not change
    // while it is set, except through SortBy.
    void SetTree(TRowTree* tree);
    const TRowTree* Tree() const { return tree_; }

    bool SeparateThousands() const { return separate_; }
    // Numbers are formatted again with or without thousands separators.
    void SetSeparateThousands(bool separate);

    // Stable sort of every sibling list by the core's row order (CompareRows)
    // with the user's locale collation, case-sensitive, for the text
    // columns; a column outside the model keeps the order.
    void SortBy(int column, bool descending);

    const TRowNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TRowNode* node, int column = 0) const;

    // The cell text; empty for no node or a column outside the model.
    QString DisplayText(const TRowNode* node, int column) const;
    // The hint of a cell: its text, and for a size of a kibibyte or more the
    // size in КБ, МБ or ГБ after it: "1 234 567 (1,2 МБ)".
    QString ToolTipText(const TRowNode* node, int column) const;
    // Columns whose figures are bytes (the counts and names are not).
    static bool IsSizeColumn(int column);
    // The background of a cell (invalid for no node).
    QColor Background(const TRowNode* node, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void EmitNumbersChanged(const QModelIndex& parent);

    int columnCount_;
    TRowTree* tree_ = nullptr;
    bool separate_ = true;
};

} // namespace morvane
