/*
 * Sums the row tree by kind of object, the part of an object's name before the first dot.
 * KindTotalsOf picks the kind from each top-level row, and AddLeaves adds the whole subtree to it.
 * The list is ordered by Total, but KindShareText works from Disk.
 */
#include "KindTotals.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace morvane {

std::string KindOfObject(std::string_view objectName) {
    const auto dot = objectName.find('.');
    if (objectName.empty() || dot == std::string_view::npos || dot == 0) return std::string(kPlatformKind);
    return std::string(objectName.substr(0, dot));
}

namespace {
void AddLeaves(const TRowNode& node, TKindTotal& into) {
    // Only leaves are added: a group row already holds the sums of its children, so counting it
    // too would double them.
    if (node.Children.empty()) {
        ++into.Tables;
        into.Total += node.Row.TotalSize;
        into.Disk += node.Row.DiskSize;
        return;
    }
    for (const auto& child : node.Children) AddLeaves(*child, into);
}
} // namespace

TKindTotals KindTotalsOf(const TRowTree& rows) {
    TKindTotals totals;
    std::map<std::string, std::size_t> at;
    for (const auto& top : rows.Top) {
        if (totals.FileBytes == 0) totals.FileBytes = top->Row.FileBytes;
        const std::string kind = KindOfObject(top->Row.ObjectName);
        // The map holds positions, not pointers, because push_back may move the elements. The
        // positions are valid only until the sort below.
        auto [it, added] = at.emplace(kind, totals.Kinds.size());
        if (added) totals.Kinds.push_back({kind});
        AddLeaves(*top, totals.Kinds[it->second]);
    }
    // Kinds with equal totals stay in the order they first appeared.
    std::stable_sort(totals.Kinds.begin(), totals.Kinds.end(),
                     [](const TKindTotal& a, const TKindTotal& b) { return a.Total > b.Total; });
    return totals;
}

std::string KindShareText(const TKindTotal& kind, uint64_t fileBytes) {
    const double share = fileBytes == 0 ? 0.0 : 100.0 * double(kind.Disk) / double(fileBytes);
    // Rounding to whole tenths first lets a carry reach the integer part: 9.96 becomes 100 tenths,
    // "10,0".
    const auto tenths = static_cast<uint64_t>(std::llround(share * 10.0));
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

} // namespace morvane
