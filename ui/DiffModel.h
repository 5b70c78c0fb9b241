#pragma once
// Item model of a comparison: the grouped rows of the newer side (and the
// tables that are gone) with, per figure, its value now and its change.
// Changes are coloured: growth warm, shrinkage cool.
#include <QAbstractItemModel>
#include <QColor>
#include <memory>
#include <vector>

#include "compare/Diff.h"

namespace morvane {

inline const QColor kGrowthWarm{255, 216, 200};
inline const QColor kShrinkCool{212, 228, 255};

class TDiffModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    // FileShare: the change on disk as a share of the older file's size
    // ("Δ % файла"): how much of the file's growth the row explains.
    enum class TKind { Name, Object, Status, Value, Delta, Percent, FileShare };
    struct TColumn {
        QString Title;
        TKind Kind;
        int Figure;
        bool Shown; // at first; the others on demand
    };
    struct TNode {
        diff::TDiffEntry Entry;
        TNode* Parent = nullptr;
        std::vector<std::unique_ptr<TNode>> Children;
        int Index = 0;
    };

    explicit TDiffModel(QObject* parent = nullptr);

    // Shows a comparison (none: an empty model); sorted by the change of
    // "Всего", largest growth first.
    void SetDiff(std::shared_ptr<const diff::TDiff> d);
    const diff::TDiff* Diff() const { return diff_.get(); }
    const std::vector<TColumn>& Columns() const { return columns_; }
    int ColumnOf(TKind kind, int figure) const;
    bool SeparateThousands() const { return separate_; }
    void SetSeparateThousands(bool separate);

    // Columns a comparison without the figure (disk bytes in older
    // snapshots) cannot fill.
    bool ColumnHasData(int column) const;

    const TNode* NodeOf(const QModelIndex& index) const;
    QString CellText(const TNode* node, int column) const;
    // Warm for growth, cool for shrinkage, yellow for group rows, else none.
    QColor CellColour(const TNode* node, int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stable sort of every list of siblings; numbers by value, texts by the
    // user's collation.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    const std::vector<std::unique_ptr<TNode>>& Siblings(const TNode* parent) const {
        return parent ? parent->Children : top_;
    }
    QModelIndex IndexOf(const TNode* node, int column) const;

    std::shared_ptr<const diff::TDiff> diff_;
    std::vector<std::unique_ptr<TNode>> top_;
    std::vector<TColumn> columns_;
    bool separate_ = true;
};

} // namespace morvane
