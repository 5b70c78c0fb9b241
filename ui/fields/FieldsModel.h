#pragma once
// Table models of the fields pane over one table's field report: the fields
// (with the hidden-bytes line last) or the largest records. Cells are the
// report's texts (FieldColumns.h); numbers sort by value, names by the
// user's locale collation; backgrounds are the tree's stripes, yellow for
// the hidden-bytes line and red for sizes near the 32-bit limit.
#include <QAbstractTableModel>
#include <vector>

#include "analysis/fields/FieldReport.h"

namespace morvane {

class TFieldsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class TKind { Fields, Top };
    explicit TFieldsModel(TKind kind, QObject* parent = nullptr);

    void SetReport(const TFieldReport* report); // none: empty; the report must outlive its use
    void SetSeparateThousands(bool separate);
    TKind Kind() const { return kind_; }
    // Row order after sorting: the report's row behind a model row.
    std::size_t ReportRow(int row) const { return order_.at(static_cast<std::size_t>(row)); }
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column outside the table gives back the report's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    TKind kind_;
    const TFieldReport* report_ = nullptr;
    std::vector<std::size_t> order_;
    bool separate_ = true;
};

} // namespace morvane
