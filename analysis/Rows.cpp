#include "analysis/Rows.h"

#include <algorithm>
#include <cmath>

#include "analysis/FormatNumber.h"

namespace morvane {

namespace {
const TColumnInfo kColumns[ColumnCount] = {
    {"Таблица", 120, 0, false},      {"Объект 1С", 300, 500, false},    {"Всего", 100, 0, true},
    {"Размер данных", 100, 0, true}, {"Размер индексов", 100, 0, true}, {"Размер блобов", 100, 0, true},
    {"Размер удал-х", 85, 0, true},  {"Кол-во удал-х", 80, 0, true},    {"Кол-во записей", 100, 0, true},
    {"Размер записи", 100, 0, true}, {"Свободно", 100, 0, true},        {"На диске", 90, 0, true},
    {"% файла", 60, 0, true},        {"Назначение", 220, 500, false},
};

// Adds the figures of a row (a table's, or a group's sums) to another.
void AddFigures(TRowRecord& to, const TRowRecord& from) {
    to.DataSize += from.DataSize;
    to.IndexSize += from.IndexSize;
    to.BlobSize += from.BlobSize;
    to.DeletedSize += from.DeletedSize;
    to.DeletedCount += from.DeletedCount;
    to.RecordCount += from.RecordCount;
    to.FreeSize += from.FreeSize;
    to.Pages += from.Pages;
    to.DiskSize += from.DiskSize;
    to.TotalSize = to.DataSize + to.IndexSize + to.BlobSize;
}

// Whether node is top or lies below it.
bool Within(const TRowNode* node, const TRowNode* top) {
    for (; node; node = node->Parent)
        if (node == top) return true;
    return false;
}

// Appends child to parent. A parent that was a single row becomes a group:
// its own row follows the first child as a row of its own. The child's
// figures go to the parent and every node above it.
void AppendChild(TRowNode& parent, std::unique_ptr<TRowNode> child) {
    child->Parent = &parent;
    child->IndexInParent = static_cast<int>(parent.Children.size());
    const TRowRecord& figures = child->Row;
    parent.Children.push_back(std::move(child));
    if (!parent.Row.IsGroup) {
        auto own = std::make_unique<TRowNode>();
        own->Row = parent.Row;
        own->Parent = &parent;
        own->IndexInParent = static_cast<int>(parent.Children.size());
        parent.Children.push_back(std::move(own));
        parent.Row.IsGroup = true;
        // The group stands for the object: a sub-table's role stays with the sub-table.
        parent.Row.Naming.Role.clear();
    }
    for (TRowNode* n = &parent; n; n = n->Parent) AddFigures(n->Row, figures);
}

// A group is labelled with the object's own table: the first of the object's
// tables without a role, else its first table. Its fields are that table's;
// its other cells stay: the sums, and the record length of the object's
// first table. Called when the group gets the object's table added.
void Relabel(TRowNode& group, const TRowRecord& added) {
    TRowRecord& g = group.Row;
    if (!added.Naming.Role.empty() || added.ObjectName != g.ObjectName) return;
    // The label so far: the first of the group's rows with its table name.
    for (const auto& c : group.Children) {
        const TRowRecord& r = c->Row;
        if (r.IsGroup || r.TableName != g.TableName || r.ObjectName != g.ObjectName) continue;
        if (r.Naming.Role.empty()) return; // the object's own table already
        break;
    }
    g.TableName = added.TableName;
    g.TableIndex = added.TableIndex;
    g.Naming = added.Naming;
}
} // namespace

const TColumnInfo& ColumnInfo(int column) {
    static const TColumnInfo none{"", 0, 0, false};
    if (column < 0 || column >= ColumnCount) return none;
    return kColumns[column];
}

uint64_t ColumnValue(const TRowRecord& r, int column) {
    switch (column) {
    case colTotal: return r.TotalSize;
    case colData: return r.DataSize;
    case colIndex: return r.IndexSize;
    case colBlob: return r.BlobSize;
    case colDeletedSize: return r.DeletedSize;
    case colDeletedCount: return r.DeletedCount;
    case colRecords: return r.RecordCount;
    case colRecordLength: return r.RecordLength;
    case colFree: return r.FreeSize;
    case colDisk:
    case colShare: return r.DiskSize;
    default: return 0;
    }
}

double FileShare(const TRowRecord& r) {
    return r.FileBytes == 0 ? 0.0 : 100.0 * double(r.DiskSize) / double(r.FileBytes);
}

double ColumnNumber(const TRowRecord& r, int column) {
    if (column == colShare) return std::round(FileShare(r) * 10.0) / 10.0;
    return static_cast<double>(ColumnValue(r, column));
}

const std::vector<int>& InitialColumnOrder() {
    static const std::vector<int> order{colTable,        colObject,  colPurpose,      colTotal, colDisk,
                                        colShare,        colData,    colIndex,        colBlob,  colDeletedSize,
                                        colDeletedCount, colRecords, colRecordLength, colFree};
    return order;
}

std::string CellText(const TRowRecord& r, int column, bool separate) {
    if (column == colTable) return r.TableName;
    // The collection word as the platform shows it ("ПланыВидовРасчета");
    // the name itself stays as the mapping gives it (reports keep it).
    if (column == colObject) return PlatformCollectionWords(r.ObjectName);
    if (column == colPurpose) return PurposeText(r.ObjectName, r.Naming);
    if (column < 0 || column >= ColumnCount) return {};
    if (column == colShare) {
        // One decimal with a decimal comma, as the report's other shares.
        const auto tenths = static_cast<uint64_t>(std::llround(FileShare(r) * 10.0));
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
    }
    return FormatNumber(ColumnValue(r, column), separate);
}

void TRowTree::Clear() {
    Top.clear();
    objects_.clear();
    waiting_.clear();
    waitsFor_.clear();
}

TRowNode* TRowTree::FindNodeByObject(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = objects_.find(std::string_view(name));
    return it == objects_.end() ? nullptr : it->second;
}

TRowNode& TRowTree::AppendTop(std::unique_ptr<TRowNode> node) {
    node->Parent = nullptr;
    node->IndexInParent = static_cast<int>(Top.size());
    Top.push_back(std::move(node));
    return *Top.back();
}

void TRowTree::PlaceUnder(TRowNode& node, const std::string& owner) {
    if (node.Parent) return; // placed already
    TRowNode* parent = FindNodeByObject(owner);
    if (!parent) {
        // The owner's table has not come yet: the node waits at the top level.
        if (waitsFor_.emplace(&node, owner).second) waiting_[owner].push_back(&node);
        return;
    }
    if (Within(parent, &node)) return; // an object never goes under itself
    waitsFor_.erase(&node);
    const auto at = Top.begin() + node.IndexInParent;
    std::unique_ptr<TRowNode> moved = std::move(*at);
    Top.erase(at);
    for (std::size_t i = static_cast<std::size_t>(node.IndexInParent); i < Top.size(); ++i)
        Top[i]->IndexInParent = static_cast<int>(i);
    AppendChild(*parent, std::move(moved));
}

void TRowTree::Adopt(TRowNode& node) {
    auto it = waiting_.find(node.Row.ObjectName);
    if (it == waiting_.end()) return;
    const std::vector<TRowNode*> nodes = std::move(it->second);
    waiting_.erase(it);
    for (TRowNode* w : nodes) {
        auto wait = waitsFor_.find(w);
        if (wait == waitsFor_.end() || wait->second != node.Row.ObjectName) continue; // placed meanwhile
        waitsFor_.erase(wait);
        PlaceUnder(*w, node.Row.ObjectName);
    }
}

TRowNode& TRowTree::AddTableRow(TRowRecord record, const std::string& ownerName) {
    auto leaf = std::make_unique<TRowNode>();
    leaf->Row = std::move(record);
    const TRowRecord& row = leaf->Row;
    // Only a "_VT" table names an owner; an object never owns itself.
    std::string owner = row.TableName.find("_VT") != std::string::npos ? ownerName : std::string();
    if (owner == row.ObjectName) owner.clear();

    leaf->Row.IsGroup = false;
    leaf->Row.TotalSize = row.DataSize + row.IndexSize + row.BlobSize;
    TRowNode& added = *leaf;

    if (TRowNode* object = FindNodeByObject(row.ObjectName)) {
        AppendChild(*object, std::move(leaf));
        Relabel(*object, added.Row);
        if (!owner.empty()) PlaceUnder(*object, owner);
        return added;
    }
    if (row.ObjectName.empty()) {
        // A table of no object of its own: under its owner, or on its own.
        TRowNode* parent = owner.empty() ? nullptr : FindNodeByObject(owner);
        if (parent) {
            AppendChild(*parent, std::move(leaf));
            return added;
        }
        TRowNode& top = AppendTop(std::move(leaf));
        if (!owner.empty()) PlaceUnder(top, owner);
        return added;
    }
    TRowNode& top = AppendTop(std::move(leaf));
    objects_.emplace(top.Row.ObjectName, &top);
    if (!owner.empty()) PlaceUnder(top, owner);
    Adopt(top);
    return added;
}

void TRowTree::Renumber(std::vector<std::unique_ptr<TRowNode>>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->IndexInParent = static_cast<int>(i);
}

int CompareRows(const TRowRecord& a, const TRowRecord& b, int column, const TTextCompare& compare) {
    if (column < 0 || column >= ColumnCount) return 0;
    const auto texts = [&](std::string_view x, std::string_view y) { return compare ? compare(x, y) : x.compare(y); };
    if (column == colPurpose) return texts(CellText(a, column, false), CellText(b, column, false));
    if (column == colTable) return texts(a.TableName, b.TableName);
    if (column == colObject) return texts(a.ObjectName, b.ObjectName);
    const uint64_t x = ColumnValue(a, column), y = ColumnValue(b, column);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void TRowTree::Sort(int column, bool descending, const TTextCompare& compare) {
    if (column < 0 || column >= ColumnCount) return; // every row compares equal
    std::vector<std::vector<std::unique_ptr<TRowNode>>*> lists{&Top};
    while (!lists.empty()) {
        auto* list = lists.back();
        lists.pop_back();
        std::stable_sort(list->begin(), list->end(), [&](const auto& a, const auto& b) {
            const int c = CompareRows(a->Row, b->Row, column, compare);
            return descending ? c > 0 : c < 0;
        });
        Renumber(*list);
        for (auto& n : *list)
            if (!n->Children.empty()) lists.push_back(&n->Children);
    }
}

void TRowTree::ForEach(const std::function<void(const TRowNode&, int)>& fn) const {
    struct Item {
        const TRowNode* n;
        int level;
    };
    std::vector<Item> stack;
    for (auto it = Top.rbegin(); it != Top.rend(); ++it) stack.push_back({it->get(), 0});
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        fn(*item.n, item.level);
        for (auto it = item.n->Children.rbegin(); it != item.n->Children.rend(); ++it)
            stack.push_back({it->get(), item.level + 1});
    }
}

int TRowTree::DeepestLevel() const {
    int deepest = 0;
    ForEach([&](const TRowNode&, int level) { deepest = std::max(deepest, level); });
    return deepest;
}

std::size_t TRowTree::NodeCount() const {
    std::size_t n = 0;
    ForEach([&](const TRowNode&, int) { ++n; });
    return n;
}

} // namespace morvane
