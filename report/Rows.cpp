/*
 * Holds the report's table rows as a tree and supplies the text, number and sort order of their
 * columns. AddTableRow looks up a parent through the object index, hangs the new row under it and
 * adds its sizes to the parent; a row without a parent goes to the top level. The index maps an
 * object name to its first node in depth-first order, which depends on IndexInParent matching each
 * node's real position. Sort changes those positions, so it renumbers the lists and marks the
 * index stale, and FindNodeByObject rebuilds it on the next lookup.
 */
#include "Rows.h"

#include <algorithm>
#include <cmath>

#include "FormatNumber.h"

namespace morvane {

namespace {
// The entries are indexed by column number, so their order must follow the column constants.
const TColumnInfo kColumns[ColumnCount] = {
    {"Таблица", 120, 0, false},      {"Объект 1С", 300, 500, false},    {"Всего", 100, 0, true},
    {"Размер данных", 100, 0, true}, {"Размер индексов", 100, 0, true}, {"Размер блобов", 100, 0, true},
    {"Размер удал-х", 85, 0, true},  {"Кол-во удал-х", 80, 0, true},    {"Кол-во записей", 100, 0, true},
    {"Размер записи", 100, 0, true}, {"Свободно", 100, 0, true},        {"На диске", 90, 0, true},
    {"% файла", 60, 0, true},        {"Назначение", 220, 500, false},
};

// Path of child positions from the top level: compares depth-first order.
std::vector<int> PathOf(const TRowNode* n) {
    std::vector<int> path;
    // Vectors compare element by element, so a parent {0} comes before its child {0, 2}, and that
    // before the next top node {1}. The result is right only while IndexInParent is current.
    for (; n; n = n->Parent) path.push_back(n->IndexInParent);
    std::reverse(path.begin(), path.end());
    return path;
}
} // namespace

const TColumnInfo& ColumnInfo(int column) {
    // A static object, because the function returns a reference that must outlive the call.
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
    // The share is ordered by disk size, which gives the same order for rows with the same
    // FileBytes and avoids comparing rounded values.
    case colShare: return r.DiskSize;
    default: return 0;
    }
}

double FileShare(const TRowRecord& r) {
    return r.FileBytes == 0 ? 0.0 : 100.0 * double(r.DiskSize) / double(r.FileBytes);
}

double ColumnNumber(const TRowRecord& r, int column) {
    // Rounded to one decimal so that the number agrees with the text CellText shows.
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
        // Splitting whole tenths keeps the carry: 9.96 gives 100 tenths and "10,0".
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
    }
    return FormatNumber(ColumnValue(r, column), separate);
}

void TRowTree::Clear() {
    Top.clear();
    byObject_.clear();
    byObjectStale_ = false;
}

TRowNode* TRowTree::FindNodeByObject(const std::string& name) {
    if (name.empty()) return nullptr;
    if (byObjectStale_) {
        byObjectStale_ = false;
        byObject_.clear();
        // emplace keeps the entry already there, so with a depth-first walk the first node of each
        // name wins. The const_cast is needed because ForEach hands out const nodes, though this
        // tree owns them.
        ForEach([this](const TRowNode& n, int) {
            if (!n.Row.ObjectName.empty()) byObject_.emplace(n.Row.ObjectName, const_cast<TRowNode*>(&n));
        });
    }
    auto it = byObject_.find(name);
    return it == byObject_.end() ? nullptr : it->second;
}

TRowNode& TRowTree::AddTableRow(const TRowRecord& row, const std::string& ownerName) {
    const bool isVT = row.TableName.find("_VT") != std::string::npos;
    // A "_VT" table is placed under its owner's object, any other under a node that already has
    // its object name. An empty or unknown name gives no parent.
    TRowNode* parent = FindNodeByObject(isVT ? ownerName : row.ObjectName);

    auto index = [this](TRowNode* n) {
        if (n->Row.ObjectName.empty()) return;
        auto [it, added] = byObject_.emplace(n->Row.ObjectName, n);
        // The index holds the first node in depth-first order; a node appended
        // under an earlier parent can precede the one held so far.
        if (!added && it->second != n && PathOf(n) < PathOf(it->second)) it->second = n;
    };

    auto& list = parent ? parent->Children : Top;
    auto node = std::make_unique<TRowNode>();
    node->Row = row;
    node->Row.IsGroup = false;
    node->Row.TotalSize = row.DataSize + row.IndexSize + row.BlobSize;
    node->Parent = parent;
    node->IndexInParent = static_cast<int>(list.size());
    // The reference stays valid after the move: the node lives on the heap, and growing the vector
    // moves only the pointer.
    TRowNode& added = *node;
    list.push_back(std::move(node));
    index(&added);

    if (parent) {
        TRowRecord& p = parent->Row;
        // The first child turns a plain table row into a group. The table's own figures must
        // survive as a leaf, so they are copied into a child before the new row is added to them.
        // A parent with 100 bytes of data that receives a row of 30 ends with children 30 and 100
        // and a sum of 130.
        if (!p.IsGroup) {
            p.IsGroup = true;
            auto copy = std::make_unique<TRowNode>();
            copy->Row = p;
            // The copy is taken after the parent was marked as a group, so the mark is removed
            // here.
            copy->Row.IsGroup = false;
            // The group stands for the object: a sub-table's role stays with the sub-table.
            p.Naming.Role.clear();
            copy->Parent = parent;
            copy->IndexInParent = static_cast<int>(parent->Children.size());
            TRowNode* c = copy.get();
            parent->Children.push_back(std::move(copy));
            // The copy has the parent's object name, but its path is longer, so the index goes on
            // pointing to the parent.
            index(c);
        }
        // The parent's fields already contain its own table or the earlier children, so only the
        // new row is added. RecordLength is not summed and stays that of the parent's own table.
        p.DataSize += row.DataSize;
        p.IndexSize += row.IndexSize;
        p.BlobSize += row.BlobSize;
        p.DeletedSize += row.DeletedSize;
        p.DeletedCount += row.DeletedCount;
        p.RecordCount += row.RecordCount;
        p.FreeSize += row.FreeSize;
        p.Pages += row.Pages;
        p.DiskSize += row.DiskSize;
        p.TotalSize = p.DataSize + p.IndexSize + p.BlobSize;
    }
    return added;
}

void TRowTree::Renumber(std::vector<std::unique_ptr<TRowNode>>& list) {
    // Must run after each reordering of a list, since PathOf reads these positions.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->IndexInParent = static_cast<int>(i);
}

void TRowTree::Sort(int column, bool descending, const TTextCompare& compare) {
    if (column < 0 || column >= ColumnCount) return; // every row compares equal
    auto cmp = [&](const std::unique_ptr<TRowNode>& a, const std::unique_ptr<TRowNode>& b) -> int {
        if (column == colPurpose) {
            const std::string x = CellText(a->Row, column, false), y = CellText(b->Row, column, false);
            // Without a compare function, texts are ordered by their bytes.
            return compare ? compare(x, y) : x.compare(y);
        }
        if (column <= colObject) {
            const std::string& x = column == colTable ? a->Row.TableName : a->Row.ObjectName;
            const std::string& y = column == colTable ? b->Row.TableName : b->Row.ObjectName;
            if (compare) return compare(x, y);
            return x.compare(y);
        }
        const uint64_t x = ColumnValue(a->Row, column), y = ColumnValue(b->Row, column);
        // Compared rather than subtracted: an unsigned difference would wrap and lose its sign.
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    // Each list of siblings is sorted on its own, so children stay with their parent. The pointers
    // to child lists stay valid because sorting moves the owning pointers, not the nodes.
    std::vector<std::vector<std::unique_ptr<TRowNode>>*> lists{&Top};
    while (!lists.empty()) {
        auto* list = lists.back();
        lists.pop_back();
        std::stable_sort(list->begin(), list->end(), [&](const auto& a, const auto& b) {
            const int c = cmp(a, b);
            // Descending order swaps the test instead of reversing the result, so equal rows keep
            // their previous order in both directions.
            return descending ? c > 0 : c < 0;
        });
        Renumber(*list);
        for (auto& n : *list)
            if (!n->Children.empty()) lists.push_back(&n->Children);
    }
    // Depth-first order changed: the object index is rebuilt when next asked.
    byObjectStale_ = true;
}

void TRowTree::ForEach(const std::function<void(const TRowNode&, int)>& fn) const {
    struct Item {
        const TRowNode* n;
        int level;
    };
    std::vector<Item> stack;
    // Pushed in reverse so that the first sibling is popped first. A node's children go on top of
    // its later siblings, which gives depth-first order with parents before children, without
    // recursion.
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
    // Top-level rows are level 0, so an empty tree and a flat one both give 0.
    int deepest = 0;
    ForEach([&](const TRowNode&, int level) { deepest = std::max(deepest, level); });
    return deepest;
}

std::size_t TRowTree::NodeCount() const {
    std::size_t n = 0;
    // Groups count as well as the leaf copies made for them, so this can exceed the number of
    // tables.
    ForEach([&](const TRowNode&, int) { ++n; });
    return n;
}

} // namespace morvane
