/*
 * Presents one list of a field report as a flat table, the list being fixed by kind_ at
 * construction. order_ maps a model row to a report row; cell reads go through it, and sort
 * permutes it while the report stays unchanged. The report is held by a bare pointer, so its owner
 * must call SetReport with null or a new report before freeing the old one.
 */
#include "ui/fields/FieldsModel.h"

#include <algorithm>

#include "ui/CellColours.h"
#include "render/fields/FieldColumns.h"
#include "analysis/fields/FieldTypes.h"
#include "ui/collation/TextCollation.h"

namespace morvane {

TFieldsModel::TFieldsModel(TKind kind, QObject* parent) : QAbstractTableModel(parent), kind_(kind) {}

// Starts again from the report's own order (0, 1, 2…), dropping an earlier sort. The reset calls
// must enclose the change, because views hold indexes into the old rows.
void TFieldsModel::SetReport(const TFieldReport* report) {
    beginResetModel();
    report_ = report;
    order_.clear();
    if (report_) {
        const std::size_t n = kind_ == TKind::Fields ? report_->Fields.size() : report_->Top.size();
        for (std::size_t i = 0; i < n; ++i) order_.push_back(i);
    }
    endResetModel();
}

void TFieldsModel::SetSeparateThousands(bool separate) {
    separate_ = separate;
    // An empty table has no last row to name, so nothing is emitted. The row order stays valid,
    // since sort does not depend on the separator setting.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TFieldsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int TFieldsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return kind_ == TKind::Fields ? int(FieldColumnCount) : int(TopColumnCount);
}

// Out-of-range rows and columns give an empty text, so callers need not check them first.
QString TFieldsModel::CellText(int row, int column) const {
    if (!report_ || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    const std::size_t i = order_[static_cast<std::size_t>(row)];
    return QString::fromStdString(kind_ == TKind::Fields ? FieldCellText(report_->Fields[i], column, separate_)
                                                         : TopCellText(report_->Top[i], column, separate_));
}

QVariant TFieldsModel::data(const QModelIndex& index, int role) const {
    if (!report_ || !index.isValid()) return {};
    const int column = index.column();
    const bool number = kind_ == TKind::Fields ? FieldColumnInfo(column).Number : TopColumnInfo(column).Number;
    switch (role) {
    case Qt::DisplayRole: return CellText(index.row(), column);
    case Qt::ToolTipRole:
        if (kind_ == TKind::Fields && column == fcType) {
            // The storage code behind the type's name.
            const TFieldRow& f = report_->Fields[order_[static_cast<std::size_t>(index.row())]];
            if (f.Hidden) return {};
            return QStringLiteral("Тип хранения: ") +
                   QString::fromStdString(FieldStorageText(f.Type, f.Length, f.Precision));
        }
        // Elsewhere the tooltip repeats the cell, which helps where a narrow column cuts the text.
        return CellText(index.row(), column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::BackgroundRole: {
        const std::size_t i = order_[static_cast<std::size_t>(index.row())];
        if (kind_ == TKind::Fields) {
            const TFieldRow& f = report_->Fields[i];
            const bool bytes = column == fcRecordBytes || column == fcBlobBytes || column == fcBlobDisk;
            // The first match wins: a hidden line with a size above the limit is red in that cell
            // and yellow in its others.
            if (bytes && FieldColumnValue(f, column) > kNearLimit) return kNearLimitRed;
            if (f.Hidden) return kGroupYellow;
        }
        // Striped by the row shown, not the report row, so the stripes still alternate after a
        // sort: row 0 is pale blue, row 1 white.
        return index.row() % 2 ? kRowWhite : kRowPaleBlue;
    }
    default: return {};
    }
}

QVariant TFieldsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromUtf8(kind_ == TKind::Fields ? FieldColumnInfo(section).Title : TopColumnInfo(section).Title);
}

void TFieldsModel::sort(int column, Qt::SortOrder order) {
    if (!report_) return;
    emit layoutAboutToBeChanged();
    // Selection and current row follow their rows: each persistent index
    // remembers the report row it stood on.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> heldRows;
    for (const QModelIndex& i : before) heldRows.push_back(order_.at(static_cast<std::size_t>(i.row())));
    // Going back to report order first makes ties independent of earlier sorts, and is the whole
    // result when the column is outside the table.
    std::sort(order_.begin(), order_.end());
    if (column >= 0 && column < columnCount()) {
        const bool fields = kind_ == TKind::Fields;
        const bool number = fields ? FieldColumnInfo(column).Number : TopColumnInfo(column).Number;
        // One compare serves the whole sort, because it caches the collation keys it makes.
        const TTextCompare compare = LocaleTextCompare();
        auto cmp = [&](std::size_t a, std::size_t b) {
            if (number) {
                const uint64_t x =
                    fields ? FieldColumnValue(report_->Fields[a], column) : TopColumnValue(report_->Top[a], column);
                const uint64_t y =
                    fields ? FieldColumnValue(report_->Fields[b], column) : TopColumnValue(report_->Top[b], column);
                // Compared rather than subtracted: a 64-bit difference would not fit the int
                // result.
                return x < y ? -1 : x > y ? 1 : 0;
            }
            const std::string x =
                fields ? FieldCellText(report_->Fields[a], column, false) : TopCellText(report_->Top[a], column, false);
            const std::string y =
                fields ? FieldCellText(report_->Fields[b], column, false) : TopCellText(report_->Top[b], column, false);
            return compare(x, y);
        };
        // Descending is the exact reverse of the comparison; equal rows keep their order.
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            // Swapping the operands' test, not reversing the result, keeps ties in place: equal
            // report rows 0 and 1 come out as 0, 1 in both directions.
            return order == Qt::AscendingOrder ? cmp(a, b) < 0 : cmp(a, b) > 0;
        });
    }
    // The inverse of order_: {2, 0, 1} gives {1, 2, 0}, so an index held on report row 2 moves to
    // model row 0.
    std::vector<int> rowOf(order_.size());
    for (std::size_t r = 0; r < order_.size(); ++r) rowOf[order_[r]] = static_cast<int>(r);
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k) after << index(rowOf[heldRows[std::size_t(k)]], before[k].column());
    // Old and new indexes are paired by position, so after must have the length and order of
    // before.
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

} // namespace morvane
