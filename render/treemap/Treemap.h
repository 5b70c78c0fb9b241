#pragma once
// The picture of the result tree: kinds of configuration objects (as the
// file's breakdown counts them, RowKind.h) -> objects (the top-level rows) -> tables (the
// rows below them), each with the size of one measure, laid out as a
// squarified treemap. Shared by the desktop view and the SVG file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/KindTotals.h"
#include "analysis/RowKind.h"
#include "analysis/Rows.h"
#include "render/treemap/Squarify.h"

namespace morvane {

enum class TTreemapMeasure { Total, Disk, Blob };

// "total", "disk", "blob".
std::optional<TTreemapMeasure> ParseTreemapMeasure(std::string_view key);
// The column title the measure comes from: "Всего", "На диске", "Размер блобов".
const char* TreemapMeasureTitle(TTreemapMeasure measure);
uint64_t TreemapMeasureOf(const TRowRecord& row, TTreemapMeasure measure);

enum class TTreemapLevel { Root, Kind, Object, Table };

struct TTreemapNode {
    TTreemapLevel Level = TTreemapLevel::Root;
    // Kind: the kind word; object: its display name (the table's name for a
    // platform table); table: the database table name.
    std::string Name;
    // What fits on the rectangle: the object's name without its kind, a
    // tabular section's own name, or the table name.
    std::string Label;
    uint64_t Size = 0;
    // Object: its top-level row; table: its own row. None for the others.
    const TRowNode* Row = nullptr;
    // Index of the kind among the picture's kinds (the colour), for every
    // node below the root.
    int Kind = -1;
    // Largest first; sizes of zero are never here.
    std::vector<TTreemapNode> Children;
    TTreemapNode* Parent = nullptr;
    // Set by LayoutTreemap.
    TRect Rect;
};

struct TTreemap {
    TTreemapNode Root;
    TTreemapMeasure Measure = TTreemapMeasure::Total;
    // Kind words by index (largest kind first).
    std::vector<std::string> Kinds;
    std::size_t Tables = 0;       // tables shown
    std::size_t EmptyTables = 0;  // left out: the measure is zero
    std::size_t FailedTables = 0; // left out: the table could not be read

    bool Empty() const { return Root.Children.empty(); }
    TTreemap() = default;
    TTreemap(TTreemap&& other) noexcept;
    TTreemap& operator=(TTreemap&& other) noexcept;
    TTreemap(const TTreemap&) = delete;
    TTreemap& operator=(const TTreemap&) = delete;
};

// True for a table whose reading failed: it is left out and counted.
using TFailedTable = std::function<bool(const TRowRecord&)>;

// The hierarchy of rows, sizes summed from the tables up, children largest
// first (equal sizes by name). The nodes point into rows, which must outlive
// the picture.
TTreemap BuildTreemap(const TRowTree& rows, TTreemapMeasure measure, const TFailedTable& failed = {});
TTreemap BuildTreemap(TRowTree&&, TTreemapMeasure, const TFailedTable& = {}) = delete;

// Lays node and everything below it out inside bounds: the area of every
// table is its share of node's size.
void LayoutTreemap(TTreemapNode& node, const TRect& bounds);

// The deepest node at a point of the laid-out node (a table, or node itself
// when the point is inside it but it has no children); none outside.
const TTreemapNode* TreemapNodeAt(const TTreemapNode& node, double x, double y);

// Every table node below node (node itself when it is a table), in picture
// order.
void ForEachTreemapTable(const TTreemapNode& node, const std::function<void(const TTreemapNode&)>& fn);

} // namespace morvane
