/*
 * Turns a comparison into a tree of nodes and serves it to Qt's views. The constructor lays out a
 * column table, and each column's kind and figure then decide its text, colour, alignment and sort
 * key. SetDiff builds the nodes, and every model index carries a pointer to its node. Sorting
 * moves only the owning pointers, so node addresses hold until the next SetDiff, while each node's
 * Index has to be kept equal to its position among its siblings.
 */
#include "ui/DiffModel.h"

#include <algorithm>

#include "ui/CellColours.h"
#include "compare/DiffTable.h"
#include "analysis/FormatNumber.h"
#include "ui/collation/TextCollation.h"

namespace morvane {

using namespace morvane::diff;

namespace {
// The order here is the order of the figure columns from left to right.
constexpr int kShown[] = {figTotal,        figData,    figIndex, figBlob, figDeletedSize,
                          figDeletedCount, figRecords, figDisk,  figFree};

// Copies a row and, recursively, its children. The raw Parent pointer stays good because nodes
// live on the heap and a parent owns its children.
std::unique_ptr<TDiffModel::TNode> Build(const TDiff& d, const TDiffRow& row, TDiffModel::TNode* parent, int index) {
    auto n = std::make_unique<TDiffModel::TNode>();
    n->Entry = d.Entry(row);
    n->Parent = parent;
    n->Index = index;
    for (std::size_t i = 0; i < row.Children.size(); ++i)
        n->Children.push_back(Build(d, row.Children[i], n.get(), static_cast<int>(i)));
    return n;
}

// The figure now, or what a table that is gone had.
std::optional<uint64_t> Current(const TChange& c) { return c.New ? c.New : c.Old; }
// The change relative to the old value: 200 before and a change of 50 give 0.25. With no old
// value, or zero, there is nothing to divide by and the result is empty.
std::optional<double> Fraction(const TChange& c) {
    if (!c.Old || *c.Old == 0) return std::nullopt;
    return double(c.Delta()) / double(*c.Old);
}
// "+1,2 %" with a decimal comma, as the other shares.
QString SignedPercent(double percent) {
    QString text = QString::number(percent, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    if (percent > 0) text.prepend(QLatin1Char('+'));
    // A tiny loss such as -0.04 rounds to "-0,0"; the minus is dropped so that it reads as zero.
    if (text == QStringLiteral("-0,0")) text = QStringLiteral("0,0");
    return text + QStringLiteral(" %");
}
} // namespace

TDiffModel::TDiffModel(QObject* parent) : QAbstractItemModel(parent) {
    columns_.push_back({QStringLiteral("Таблица"), TKind::Name, -1, true});
    columns_.push_back({QStringLiteral("Объект 1С"), TKind::Object, -1, true});
    columns_.push_back({QStringLiteral("Статус"), TKind::Status, -1, true});
    for (int f : kShown) {
        const TFigureInfo& info = FigureInfo(f);
        // The change on disk explains the growth of the file: shown at once.
        const bool main = f == figTotal || f == figRecords || f == figDisk;
        // Disk and free space start with their value column hidden; for disk the change is still
        // shown.
        const bool value = f != figDisk && f != figFree;
        columns_.push_back(
            {QString::fromUtf8(info.Title.data(), qsizetype(info.Title.size())), TKind::Value, f, value});
        columns_.push_back(
            {QString::fromUtf8(info.DeltaTitle.data(), qsizetype(info.DeltaTitle.size())), TKind::Delta, f, main});
        if (f == figTotal)
            columns_.push_back(
                {QString::fromUtf8(info.DeltaTitle.data(), qsizetype(info.DeltaTitle.size())) + QStringLiteral(", %"),
                 TKind::Percent, f, true});
        if (f == figDisk) columns_.push_back({QStringLiteral("Δ % файла"), TKind::FileShare, f, true});
    }
}

// Name, Object and Status columns carry figure -1, so they are found with that value. The result
// is -1 when no column matches both.
int TDiffModel::ColumnOf(TKind kind, int figure) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].Kind == kind && columns_[i].Figure == figure) return static_cast<int>(i);
    return -1;
}

// Rows keep the order they have in the comparison; a null one leaves the model empty. The old
// nodes are destroyed inside the reset, so node pointers obtained earlier must not be used
// afterwards.
void TDiffModel::SetDiff(std::shared_ptr<const TDiff> d) {
    beginResetModel();
    diff_ = std::move(d);
    top_.clear();
    if (diff_)
        for (std::size_t i = 0; i < diff_->Rows.size(); ++i)
            top_.push_back(Build(*diff_, diff_->Rows[i], nullptr, static_cast<int>(i)));
    endResetModel();
}

// The nodes survive, but the reset makes views read every number again and drops persistent
// indexes, hence the early return when nothing changes.
void TDiffModel::SetSeparateThousands(bool separate) {
    if (separate_ == separate) return;
    beginResetModel();
    separate_ = separate;
    endResetModel();
}

// The model check guards the cast, because another model's internal pointer isn't a TNode. An
// invalid index gives null, which Siblings reads as the top level.
const TDiffModel::TNode* TDiffModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<const TNode*>(index.internalPointer());
}

// The row is taken from node->Index, so the result is right only while that matches the node's
// place in its list.
QModelIndex TDiffModel::IndexOf(const TNode* node, int column) const {
    if (!node) return {};
    return createIndex(node->Index, column, const_cast<TNode*>(node));
}

QString TDiffModel::CellText(const TNode* node, int column) const {
    if (!node || column < 0 || column >= int(columns_.size())) return {};
    const TColumn& c = columns_[std::size_t(column)];
    const TDiffEntry& e = node->Entry;
    switch (c.Kind) {
    case TKind::Name: return QString::fromStdString(e.Name);
    case TKind::Object:
        // A table that changed owner shows both objects, the old one first.
        return QString::fromStdString(e.Status == TStatus::OwnerChanged ? e.OldObject + " → " + e.Object : e.Object);
    case TKind::Status: return QString::fromUtf8(StatusTitle(e.Status).data(), qsizetype(StatusTitle(e.Status).size()));
    case TKind::Value: {
        const auto v = Current(e.Value(std::size_t(c.Figure)));
        return v ? QString::fromStdString(FormatNumber(*v, separate_)) : QString();
    }
    case TKind::Delta: return QString::fromStdString(FormatDelta(e.Value(std::size_t(c.Figure)).Delta(), separate_));
    case TKind::Percent: return QString::fromStdString(FormatPercent(e.Value(std::size_t(c.Figure))));
    case TKind::FileShare: {
        // Without an older file size there is no divisor, and without the figure no change to
        // show, so the cell stays blank.
        if (!diff_ || diff_->Old.FileSize == 0 || !diff_->HasFigure(c.Figure)) return {};
        // A change of 5 against an older file of 200 gives 100 * 5 / 200 = 2.5, shown as "+2,5 %".
        return SignedPercent(100.0 * double(e.Value(c.Figure).Delta()) / double(diff_->Old.FileSize));
    }
    }
    return {};
}

bool TDiffModel::ColumnHasData(int column) const {
    if (column < 0 || column >= int(columns_.size())) return false;
    const TColumn& c = columns_[std::size_t(column)];
    // Text columns have a negative figure and always qualify; before a comparison is set, the
    // figure columns do too.
    return c.Figure < 0 || !diff_ || diff_->HasFigure(c.Figure);
}

QColor TDiffModel::CellColour(const TNode* node, int column) const {
    if (!node || column < 0 || column >= int(columns_.size())) return {};
    const TColumn& c = columns_[std::size_t(column)];
    // The sign of a change wins over the row's own colour. A zero change falls through to the
    // group colour or the stripes.
    if (c.Kind == TKind::Delta || c.Kind == TKind::Percent || c.Kind == TKind::FileShare) {
        const int64_t d = node->Entry.Value(std::size_t(c.Figure)).Delta();
        if (d > 0) return kGrowthWarm;
        if (d < 0) return kShrinkCool;
    }
    if (node->Entry.IsGroup) return kGroupYellow;
    // Stripes follow the position among siblings: row 0 is pale blue, row 1 white, and each list
    // of children starts over.
    return node->Index % 2 ? kRowWhite : kRowPaleBlue;
}

QModelIndex TDiffModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= int(columns_.size())) return {};
    // Children hang under column 0 only, as Qt's tree views expect; rowCount applies the same
    // rule.
    if (parent.isValid() && parent.column() != 0) return {};
    const auto& list = Siblings(NodeOf(parent));
    if (row >= int(list.size())) return {};
    return createIndex(row, column, list[std::size_t(row)].get());
}

QModelIndex TDiffModel::parent(const QModelIndex& child) const {
    const TNode* n = NodeOf(child);
    // A top-level node has no parent node and yields an invalid index, which is the root to Qt.
    return n && n->Parent ? IndexOf(n->Parent, 0) : QModelIndex();
}

int TDiffModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    return int(Siblings(NodeOf(parent)).size());
}

int TDiffModel::columnCount(const QModelIndex&) const { return int(columns_.size()); }

QVariant TDiffModel::data(const QModelIndex& index, int role) const {
    const TNode* n = NodeOf(index);
    if (!n) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return CellText(n, index.column());
    case Qt::BackgroundRole: return CellColour(n, index.column());
    case Qt::TextAlignmentRole: {
        // This relies on the order of TKind: the text kinds come before Value, the numeric ones
        // from Value on. A new kind must be placed accordingly.
        const bool right = columns_[std::size_t(index.column())].Kind >= TKind::Value;
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default: return {};
    }
}

QVariant TDiffModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size())) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return columns_[std::size_t(section)].Title;
    if (role == Qt::TextAlignmentRole) {
        const bool right = columns_[std::size_t(section)].Kind >= TKind::Value;
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    return {};
}

Qt::ItemFlags TDiffModel::flags(const QModelIndex& index) const {
    return NodeOf(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Sorts the siblings of each level among themselves, so children stay under their parent, and then
// points the persistent indexes at the new rows.
void TDiffModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= int(columns_.size())) return;
    const TColumn& c = columns_[std::size_t(column)];
    const TTextCompare textCompare = LocaleTextCompare();
    const auto compare = [&](const TNode& a, const TNode& b) -> int {
        switch (c.Kind) {
        case TKind::Name:
        case TKind::Object:
        case TKind::Status: {
            const QString x = CellText(&a, column), y = CellText(&b, column);
            // Texts are compared as displayed, so a changed owner sorts by its "old → new" text.
            return textCompare(x.toStdString(), y.toStdString());
        }
        case TKind::Value: {
            // A missing value counts as 0 and ties with a real zero.
            const uint64_t x = Current(a.Entry.Value(std::size_t(c.Figure))).value_or(0);
            const uint64_t y = Current(b.Entry.Value(std::size_t(c.Figure))).value_or(0);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case TKind::Delta:
        case TKind::FileShare: {
            const int64_t x = a.Entry.Value(std::size_t(c.Figure)).Delta(),
                          y = b.Entry.Value(std::size_t(c.Figure)).Delta();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case TKind::Percent: {
            // No percentage (nothing before) sorts below every other.
            const auto x = Fraction(a.Entry.Value(std::size_t(c.Figure))),
                       y = Fraction(b.Entry.Value(std::size_t(c.Figure)));
            if (x.has_value() != y.has_value()) return x ? 1 : -1;
            if (!x) return 0;
            return *x < *y ? -1 : *x > *y ? 1 : 0;
        }
        }
        return 0;
    };
    // Qt wants this signal before any row moves; views may save their selection and expanded rows
    // as persistent indexes in response, so the list is read after it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<const TNode*, int>> kept;
    // Remembers nodes instead of rows, since the rows are about to change and the nodes stay where
    // they are.
    for (const QModelIndex& i : before) kept.emplace_back(NodeOf(i), i.column());
    // A stack of lists still to sort replaces recursion.
    std::vector<std::vector<std::unique_ptr<TNode>>*> lists{&top_};
    while (!lists.empty()) {
        auto* list = lists.back();
        lists.pop_back();
        std::stable_sort(list->begin(), list->end(), [&](const auto& a, const auto& b) {
            const int r = compare(*a, *b);
            // Descending flips the test instead of reversing the list, so equal rows keep their
            // previous order in both directions.
            return order == Qt::DescendingOrder ? r > 0 : r < 0;
        });
        // Index is renewed before IndexOf runs below, which would otherwise return the old rows.
        for (std::size_t i = 0; i < list->size(); ++i) {
            (*list)[i]->Index = int(i);
            if (!(*list)[i]->Children.empty()) lists.push_back(&(*list)[i]->Children);
        }
    }
    // Entry n of this list replaces entry n of the earlier one, so null nodes also get a place.
    QModelIndexList after;
    for (const auto& [node, col] : kept) after.append(node ? IndexOf(node, col) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace morvane
