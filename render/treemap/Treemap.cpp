/*
 * Turns the row tree into a root, kind, object and table hierarchy, then lays it out and searches
 * it. Building collects the leaf rows of each top-level row as tables, sums their sizes upwards,
 * groups the objects by kind, sorts, and only then assigns kind indexes and parent pointers.
 * Layout fills in the rectangles that the point lookup depends on, so it has to run before any
 * lookup. Nodes keep pointers to the source rows, and parent pointers refer to nodes inside the
 * child vectors, which limits what may be moved or resorted afterwards.
 */
#include "render/treemap/Treemap.h"

#include <algorithm>
#include <map>

namespace morvane {

namespace {

// Larger first; equal sizes by name, so the picture does not depend on how
// the tree happens to be sorted.
void SortChildren(std::vector<TTreemapNode>& list) {
    std::sort(list.begin(), list.end(), [](const TTreemapNode& a, const TTreemapNode& b) {
        if (a.Size != b.Size) return a.Size > b.Size;
        return a.Name < b.Name;
    });
}

// Stores addresses of vector elements, so it may run only when the tree is final: a later
// push_back or sort would leave parents pointing at the wrong node or at freed memory.
void LinkParents(TTreemapNode& node) {
    for (TTreemapNode& c : node.Children) {
        c.Parent = &node;
        LinkParents(c);
    }
}

// A row without children is its own leaf, so a top-level row with nothing below it still yields
// one table.
void LeavesOf(const TRowNode& n, std::vector<const TRowNode*>& out) {
    if (n.Children.empty()) {
        out.push_back(&n);
        return;
    }
    for (const auto& c : n.Children) LeavesOf(*c, out);
}

// The prefix must be followed by a dot and at least one more character: "Документы.Заказ" without
// "Документы" gives "Заказ", while "Документы." gives nothing. The result is a view into name and
// lives no longer than it.
std::string_view AfterPrefix(std::string_view name, std::string_view prefix) {
    if (name.size() > prefix.size() + 1 && name.starts_with(prefix) && name[prefix.size()] == '.')
        return name.substr(prefix.size() + 1);
    return {};
}

std::string_view LastPart(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

} // namespace

std::optional<TTreemapMeasure> ParseTreemapMeasure(std::string_view key) {
    if (key == "total") return TTreemapMeasure::Total;
    if (key == "disk") return TTreemapMeasure::Disk;
    if (key == "blob") return TTreemapMeasure::Blob;
    return std::nullopt;
}

const char* TreemapMeasureTitle(TTreemapMeasure m) {
    switch (m) {
    case TTreemapMeasure::Disk: return "На диске";
    case TTreemapMeasure::Blob: return "Размер блобов";
    default: return "Всего";
    }
}

uint64_t TreemapMeasureOf(const TRowRecord& row, TTreemapMeasure m) {
    switch (m) {
    case TTreemapMeasure::Disk: return row.DiskSize;
    case TTreemapMeasure::Blob: return row.BlobSize;
    default: return row.TotalSize;
    }
}

TTreemap::TTreemap(TTreemap&& o) noexcept
    : Root(std::move(o.Root)), Measure(o.Measure), Kinds(std::move(o.Kinds)), Tables(o.Tables),
      EmptyTables(o.EmptyTables), FailedTables(o.FailedTables) {
    // Moving the vector hands over its buffer, so deeper nodes stay at their addresses and their
    // parent pointers remain valid. Only the first level points at Root itself, which now lives
    // elsewhere.
    for (TTreemapNode& c : Root.Children) c.Parent = &Root;
}

TTreemap& TTreemap::operator=(TTreemap&& o) noexcept {
    Root = std::move(o.Root);
    Measure = o.Measure;
    Kinds = std::move(o.Kinds);
    Tables = o.Tables;
    EmptyTables = o.EmptyTables;
    FailedTables = o.FailedTables;
    // Relinked for the same reason as in the move constructor.
    for (TTreemapNode& c : Root.Children) c.Parent = &Root;
    return *this;
}

TTreemap BuildTreemap(const TRowTree& rows, TTreemapMeasure measure, const TFailedTable& failed) {
    TTreemap map;
    map.Measure = measure;
    map.Root.Level = TTreemapLevel::Root;

    std::map<std::string, TTreemapNode> kinds;
    std::vector<const TRowNode*> leaves;
    for (const auto& top : rows.Top) {
        const TRowRecord& head = top->Row;
        // An empty object name marks a platform table, which is shown under its table name.
        const bool platform = head.ObjectName.empty();
        TTreemapNode object;
        object.Level = TTreemapLevel::Object;
        object.Name = platform ? head.TableName : head.ObjectName;
        const std::string kind = KindOfRow(head);
        const std::string_view shortName = AfterPrefix(head.ObjectName, kind);
        object.Label = platform || shortName.empty() ? object.Name : std::string(shortName);
        object.Row = top.get();

        leaves.clear();
        LeavesOf(*top, leaves);
        for (const TRowNode* leaf : leaves) {
            const TRowRecord& r = leaf->Row;
            // Tested before the size, so a failed table with a zero measure is counted once, as
            // failed and not as empty.
            if (failed && failed(r)) {
                ++map.FailedTables;
                continue;
            }
            const uint64_t size = TreemapMeasureOf(r, measure);
            if (size == 0) {
                ++map.EmptyTables;
                continue;
            }
            TTreemapNode table;
            table.Level = TTreemapLevel::Table;
            table.Name = r.TableName;
            table.Size = size;
            table.Row = leaf;
            // The object's own table carries the object's name; a tabular
            // section its owner's with its own ("Заказ.Товары"); a further
            // table of the object (register totals, say) its table name.
            const std::string_view own = AfterPrefix(r.ObjectName, head.ObjectName);
            if (platform)
                table.Label = r.TableName;
            else if (!own.empty())
                table.Label = object.Label + "." + std::string(LastPart(own));
            else if (r.TableName == head.TableName)
                table.Label = object.Label;
            else
                table.Label = r.TableName;
            object.Size += size;
            object.Children.push_back(std::move(table));
        }
        // Leaves before kinds[kind] can create an entry, so a kind whose tables were all left out
        // does not appear with size zero.
        if (object.Children.empty()) continue;
        map.Tables += object.Children.size();
        SortChildren(object.Children);
        TTreemapNode& k = kinds[kind];
        // An empty name means operator[] has just created the entry.
        if (k.Name.empty()) {
            k.Level = TTreemapLevel::Kind;
            k.Name = kind;
            k.Label = kind;
        }
        k.Size += object.Size;
        k.Children.push_back(std::move(object));
    }

    for (auto& [name, k] : kinds) {
        SortChildren(k.Children);
        map.Root.Size += k.Size;
        map.Root.Children.push_back(std::move(k));
    }
    SortChildren(map.Root.Children);
    // Indexes are given after the sort, so Kinds[i], Root.Children[i] and the Kind of every node
    // below it agree; the colours rely on this.
    for (std::size_t i = 0; i < map.Root.Children.size(); ++i) {
        TTreemapNode& k = map.Root.Children[i];
        map.Kinds.push_back(k.Name);
        const int index = static_cast<int>(i);
        k.Kind = index;
        for (TTreemapNode& o : k.Children) {
            o.Kind = index;
            for (TTreemapNode& t : o.Children) t.Kind = index;
        }
    }
    // Comes last, once no child vector will grow or be reordered.
    LinkParents(map.Root);
    return map;
}

void LayoutTreemap(TTreemapNode& node, const TRect& bounds) {
    node.Rect = bounds;
    if (node.Children.empty()) return;
    std::vector<double> weights;
    weights.reserve(node.Children.size());
    for (const TTreemapNode& c : node.Children) weights.push_back(static_cast<double>(c.Size));
    const std::vector<TRect> rects = Squarify(weights, bounds);
    // Squarify returns rectangles in the order of the weights, so rects[i] belongs to Children[i].
    // Children share the full rectangle of their parent with no padding, which keeps areas
    // proportional across levels.
    for (std::size_t i = 0; i < rects.size(); ++i) LayoutTreemap(node.Children[i], rects[i]);
}

// Contains leaves out the right and bottom edges, so a point on a shared edge belongs to the
// neighbour on the right or below. A point that no child contains falls back to the node itself.
const TTreemapNode* TreemapNodeAt(const TTreemapNode& node, double x, double y) {
    if (!node.Rect.Contains(x, y)) return nullptr;
    for (const TTreemapNode& c : node.Children)
        if (const TTreemapNode* hit = TreemapNodeAt(c, x, y)) return hit;
    return &node;
}

void ForEachTreemapTable(const TTreemapNode& node, const std::function<void(const TTreemapNode&)>& fn) {
    // Tests the level rather than the lack of children, because the root of an empty picture has
    // no children either and must not be reported as a table.
    if (node.Level == TTreemapLevel::Table) {
        fn(node);
        return;
    }
    for (const TTreemapNode& c : node.Children) ForEachTreemapTable(c, fn);
}

} // namespace morvane
