/*
 * Presents the row tree to Qt's views by storing each node's address in its index, so NodeOf and
 * IndexOf translate between the two without a lookup table. A null node stands for the invisible
 * root, which lets index, rowCount and the recursive change signal treat top rows and children
 * alike. IndexOf relies on the node's IndexInParent matching its place in the sibling list.
 * SetTree resets the views, while SortBy and SetSeparateThousands keep the same nodes and report a
 * narrower change.
 */
#include "ui/RowModel.h"

#include <QColor>
#include <vector>

#include "ui/CellColours.h"
#include "analysis/Rows.h"
#include "render/SizeText.h"
#include "ui/collation/TextCollation.h"

namespace morvane {

namespace {
const std::vector<std::unique_ptr<TRowNode>>& SiblingsOf(const TRowTree& tree, const TRowNode* parent) {
    return parent ? parent->Children : tree.Top;
}
} // namespace

TRowModel::TRowModel(int columnCount, QObject* parent) : QAbstractItemModel(parent), columnCount_(columnCount) {}

// The model borrows the tree and does not delete it, so the tree has to outlive its use here. The
// reset makes views drop their indexes, which hold addresses of nodes in the previous tree.
void TRowModel::SetTree(TRowTree* tree) {
    beginResetModel();
    tree_ = tree;
    endResetModel();
}

void TRowModel::SetSeparateThousands(bool separate) {
    if (separate_ == separate) return;
    separate_ = separate;
    // A data change instead of a reset, so expansion and selection stay as they are.
    if (tree_) EmitNumbersChanged({});
}

// One dataChanged signal can cover only rows under a single parent, hence one per sibling list and
// the recursion. The range starts at colTotal, so the columns before it are not reported.
void TRowModel::EmitNumbersChanged(const QModelIndex& parent) {
    const int rows = rowCount(parent);
    if (rows == 0 || columnCount_ <= colTotal) return;
    emit dataChanged(index(0, colTotal, parent), index(rows - 1, columnCount_ - 1, parent),
                     {Qt::DisplayRole, Qt::ToolTipRole});
    const auto& list = SiblingsOf(*tree_, NodeOf(parent));
    for (const auto& n : list)
        if (!n->Children.empty()) EmitNumbersChanged(IndexOf(n.get()));
}

void TRowModel::SortBy(int column, bool descending) {
    if (!tree_ || column < 0 || column >= columnCount_) return;
    // Has to come before the persistent indexes are read: views react to it by saving their state
    // as such indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<const TRowNode*, int>> kept;
    kept.reserve(before.size());
    // Nodes are remembered because row numbers go stale in the sort. A selected node that moves
    // from row 4 to row 0 is found again by its address.
    for (const QModelIndex& i : before) kept.emplace_back(NodeOf(i), i.column());
    // The comparison is made anew for each sort, since it caches collation keys by the address of
    // the text.
    tree_->Sort(column, descending, LocaleTextCompare());
    QModelIndexList after;
    after.reserve(before.size());
    // The list must match the old one entry for entry, so an index without a node gives an invalid
    // index rather than being skipped.
    for (const auto& [node, col] : kept) after.append(node ? IndexOf(node, col) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const TRowNode* TRowModel::NodeOf(const QModelIndex& index) const {
    // The internal pointer means a row node only in this model's own indexes, so those of another
    // model are turned away before the cast.
    if (!tree_ || !index.isValid() || index.model() != this) return nullptr;
    return static_cast<const TRowNode*>(index.internalPointer());
}

QModelIndex TRowModel::IndexOf(const TRowNode* node, int column) const {
    if (!tree_ || !node || column < 0 || column >= columnCount_) return {};
    return createIndex(node->IndexInParent, column, const_cast<TRowNode*>(node));
}

QString TRowModel::DisplayText(const TRowNode* node, int column) const {
    if (!node || column < 0 || column >= columnCount_) return {};
    return QString::fromStdString(CellText(node->Row, column, separate_));
}

bool TRowModel::IsSizeColumn(int column) {
    switch (column) {
    case colTotal:
    case colData:
    case colIndex:
    case colBlob:
    case colDeletedSize:
    case colFree:
    case colDisk: return true;
    default: return false;
    }
}

QString TRowModel::ToolTipText(const TRowNode* node, int column) const {
    QString text = DisplayText(node, column);
    if (!node || !IsSizeColumn(column) || column >= columnCount_) return text;
    const uint64_t bytes = ColumnValue(node->Row, column);
    // 1023 bytes stay a bare figure; 1024 is the first to get the bracketed size.
    if (bytes >= 1024)
        text += QStringLiteral(" (") + QString::fromStdString(FormatBinarySize(bytes)) + QLatin1Char(')');
    return text;
}

QColor TRowModel::Background(const TRowNode* node, int column) const {
    if (!node) return {};
    return CellBackground(node->Row, node->IndexInParent, column);
}

QModelIndex TRowModel::index(int row, int column, const QModelIndex& parent) const {
    if (!tree_ || row < 0 || column < 0 || column >= columnCount_) return {};
    // Only column 0 has children, a Qt convention that rowCount keeps too; the two must agree or
    // views would ask for rows that do not exist.
    if (parent.isValid() && parent.column() != 0) return {};
    const auto& list = SiblingsOf(*tree_, NodeOf(parent));
    if (row >= static_cast<int>(list.size())) return {};
    // The node's address goes into the index; NodeOf reads it back.
    return createIndex(row, column, list[row].get());
}

QModelIndex TRowModel::parent(const QModelIndex& child) const {
    const TRowNode* node = NodeOf(child);
    // Top rows have no parent node and answer with an invalid index, Qt's sign for the root.
    if (!node || !node->Parent) return {};
    return IndexOf(node->Parent);
}

int TRowModel::rowCount(const QModelIndex& parent) const {
    if (!tree_) return 0;
    if (parent.isValid() && parent.column() != 0) return 0;
    return static_cast<int>(SiblingsOf(*tree_, NodeOf(parent)).size());
}

int TRowModel::columnCount(const QModelIndex&) const { return columnCount_; }

bool TRowModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TRowModel::data(const QModelIndex& index, int role) const {
    const TRowNode* node = NodeOf(index);
    if (!node) return {};
    switch (role) {
    case Qt::ToolTipRole:
        // What a shared table holds, one name a line.
        if (index.column() == colPurpose && !node->Row.Naming.Holds.empty()) {
            QString tip = DisplayText(node, index.column());
            for (const auto& h : node->Row.Naming.Holds) tip += QLatin1Char('\n') + QString::fromStdString(h);
            return tip;
        }
        return ToolTipText(node, index.column());
    case Qt::DisplayRole: return DisplayText(node, index.column());
    // A bare double for the view's delegate, which turns it into the length of the bar.
    case kShareRole: return FileShare(node->Row);
    case Qt::BackgroundRole: return Background(node, index.column());
    case Qt::TextAlignmentRole:
        // Wrapped as Qt::Alignment, the type the exports unpack from headerData as well.
        return QVariant::fromValue(
            Qt::Alignment((ColumnInfo(index.column()).RightAlign ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // What a platform table holds is shown muted: no configuration object owns it.
        if (index.column() == colPurpose && node->Row.Naming.Platform) return QColor(110, 110, 110);
        return {};
    default: return {};
    }
}

QVariant TRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount_) return {};
    switch (role) {
    case Qt::DisplayRole:
    // The hint repeats the title because the view's header cuts long ones with an ellipsis.
    case Qt::ToolTipRole: return QString::fromUtf8(ColumnInfo(section).Title);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment((ColumnInfo(section).RightAlign ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default: return {};
    }
}

Qt::ItemFlags TRowModel::flags(const QModelIndex& index) const {
    if (!NodeOf(index)) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace morvane
