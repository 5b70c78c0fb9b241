#pragma once
// The result tree of an analysis run: one row per table, tables of one
// configuration object gathered under a group row that carries their sums.
// All figures are 64-bit: sums never wrap.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/naming/TableNaming.h"

namespace morvane {

struct TRowRecord {
    std::string TableName;
    std::string ObjectName;
    uint64_t DataSize = 0;
    uint64_t IndexSize = 0;
    uint64_t BlobSize = 0;
    uint64_t TotalSize = 0;
    uint64_t RecordCount = 0;
    uint64_t DeletedCount = 0;
    uint64_t DeletedSize = 0;
    uint64_t RecordLength = 0;
    // Free bytes inside the row's objects: deleted slots, free blob chunks and
    // free index blocks (summed in group rows).
    uint64_t FreeSize = 0;
    // Pages the row's objects own (header, allocation and content pages) and
    // those pages in bytes (summed in group rows).
    uint64_t Pages = 0;
    uint64_t DiskSize = 0;
    // Size of the whole file, for the row's share of it (the same in every row).
    uint64_t FileBytes = 0;
    // What the table is beyond its object name: owner, role, purpose.
    TTableNaming Naming;
    bool IsGroup = false;
    // Index of the table in the database's table list; -1 for none.
    int TableIndex = -1;
};

struct TRowNode {
    TRowRecord Row;
    TRowNode* Parent = nullptr;
    std::vector<std::unique_ptr<TRowNode>> Children;
    // Position among its siblings (kept current by sorting).
    int IndexInParent = 0;
};

// Column identities of the result tree (the display order may differ).
enum TColumn : int {
    colTable = 0,
    colObject = 1,
    colTotal = 2,
    colData = 3,
    colIndex = 4,
    colBlob = 5,
    colDeletedSize = 6,
    colDeletedCount = 7,
    colRecords = 8,
    colRecordLength = 9,
    colFree = 10,
    colDisk = 11,    // pages the objects own, in bytes
    colShare = 12,   // those bytes as a share of the file
    colPurpose = 13, // what the table is: role, owner, purpose
    ColumnCount = 14
};

struct TColumnInfo {
    const char* Title;
    int Width;
    int MaxWidth; // 0: no maximum
    bool RightAlign;
};

const TColumnInfo& ColumnInfo(int column);

// Whether a column holds text (sorted by collation) rather than a number.
inline bool IsTextColumn(int column) { return column == colTable || column == colObject || column == colPurpose; }
// The number shown in a column (columns 2 and up); 0 for the text columns.
// The share column sorts by the bytes it is the share of.
uint64_t ColumnValue(const TRowRecord& row, int column);
// The share of the file in percent (0 for an empty file).
double FileShare(const TRowRecord& row);
// What a spreadsheet cell holds for a number column: the share in percent,
// the other numbers as they are.
double ColumnNumber(const TRowRecord& row, int column);
// The display order of the columns at start: the on-disk size and its share
// right after "Всего".
const std::vector<int>& InitialColumnOrder();
// The text shown in a cell: names unchanged, numbers through FormatNumber.
std::string CellText(const TRowRecord& row, int column, bool separate);

// Compares two texts for the text columns; negative, 0 or positive.
using TTextCompare = std::function<int(std::string_view, std::string_view)>;

// The order of two rows by a column, ascending: negative when a comes first,
// 0 for a tie. Text columns through compare (byte order when unset), numbers
// as unsigned 64-bit values; every row ties on a column outside the table.
// TRowTree::Sort orders by it.
int CompareRows(const TRowRecord& a, const TRowRecord& b, int column, const TTextCompare& compare = {});

class TRowTree {
public:
    std::vector<std::unique_ptr<TRowNode>> Top;

    void Clear();
    bool Empty() const { return Top.empty(); }

    // Adds the row of one table. The tables of one object name share one
    // node; the object of a "_VT" table (a tabular section) goes under its
    // owner's node (ownerName), whether the owner's table comes before or after
    // it, and a "_VT" table without an object name of its own goes straight
    // under that node. A node that holds more than one row is a group row: its
    // figures are the sums of every table below it, at every level, and it is
    // labelled with the object's own table (its first table without a role;
    // else its first table). The order of the calls changes only the order of
    // siblings, never which group a table lands in.
    TRowNode& AddTableRow(TRowRecord row, const std::string& ownerName);

    // The node of an object name (its group, or its single row); none for an
    // empty name or one no table carries.
    TRowNode* FindNodeByObject(const std::string& name);

    // Stable sort of every sibling list by a column; descending is the exact
    // reverse of the comparison. column -1 (or any column outside the table)
    // keeps the order. Text columns use compare (byte order when unset).
    void Sort(int column, bool descending, const TTextCompare& compare = {});

    // Depth-first visit: node before its children.
    void ForEach(const std::function<void(const TRowNode&, int level)>& fn) const;
    int DeepestLevel() const;
    std::size_t NodeCount() const;

private:
    void Renumber(std::vector<std::unique_ptr<TRowNode>>& list);
    TRowNode& AppendTop(std::unique_ptr<TRowNode> node);
    // Moves a top-level node under the node of owner, or, while the owner has
    // no node, keeps it at the top level until one comes.
    void PlaceUnder(TRowNode& node, const std::string& owner);
    // Moves the nodes waiting for node's object name under it.
    void Adopt(TRowNode& node);

    // Object name -> the node holding its tables; the name is the node's own
    // (a node keeps its object name and its place in memory for its life).
    std::unordered_map<std::string_view, TRowNode*> objects_;
    // Owner name -> top-level nodes whose owner has no node yet; and what each
    // such node waits for.
    std::unordered_map<std::string, std::vector<TRowNode*>> waiting_;
    std::unordered_map<const TRowNode*, std::string> waitsFor_;
};

} // namespace morvane
