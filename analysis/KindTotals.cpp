/*
 * Boils the result tree down to one total per kind of object and formats those totals for reports.
 * KindTotalsOf walks the tree, asks KindOfRow for the kind of each leaf and sorts the sums;
 * KindTotalsCells turns them into strings, and KindTotalsText pads those cells into a table. The
 * file size travels with the totals, because the shares are computed only when the cells are made.
 */
#include "analysis/KindTotals.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/FormatNumber.h"
#include "analysis/RowKind.h"
#include "lowlevel/Utf8.h"

namespace morvane {

std::string KindOfObject(std::string_view objectName) {
    const auto dot = objectName.find('.');
    if (objectName.empty() || dot == std::string_view::npos || dot == 0) return std::string(kPlatformKind);
    return std::string(objectName.substr(0, dot));
}

namespace {
// Every table counts under its own kind, as the file's breakdown and the
// treemap count it: a shared table of a kind under that kind, not under
// "Платформа" where its row stands.
void AddLeaves(const TRowNode& node, TKindTotals& totals, std::map<std::string, std::size_t>& at) {
    // Only leaves count: a group row already holds the sums of the tables below it, and its own
    // table stands among its children, so adding it would count bytes twice.
    if (node.Children.empty()) {
        const std::string kind = KindOfRow(node.Row);
        // The map keeps positions in Kinds, not pointers, since push_back may move the elements.
        // For a known kind emplace changes nothing and returns the existing position.
        auto [it, added] = at.emplace(kind, totals.Kinds.size());
        if (added) totals.Kinds.push_back({kind});
        TKindTotal& into = totals.Kinds[it->second];
        ++into.Tables;
        into.Total += node.Row.TotalSize;
        into.Disk += node.Row.DiskSize;
        return;
    }
    for (const auto& child : node.Children) AddLeaves(*child, totals, at);
}
} // namespace

TKindTotals KindTotalsOf(const TRowTree& rows) {
    TKindTotals totals;
    std::map<std::string, std::size_t> at;
    for (const auto& top : rows.Top) {
        // Each row carries the same file size, so the first nonzero one will do; an empty tree
        // leaves 0.
        if (totals.FileBytes == 0) totals.FileBytes = top->Row.FileBytes;
        AddLeaves(*top, totals, at);
    }
    // Equal totals keep the order in which the tree first showed them. The positions in the map no
    // longer hold after this.
    std::stable_sort(totals.Kinds.begin(), totals.Kinds.end(),
                     [](const TKindTotal& a, const TKindTotal& b) { return a.Total > b.Total; });
    return totals;
}

std::string KindShareText(const TKindTotal& kind, uint64_t fileBytes) {
    const double share = fileBytes == 0 ? 0.0 : 100.0 * double(kind.Disk) / double(fileBytes);
    // Rounding to whole tenths first lets a carry reach the integer part: 12.34 gives 123 and
    // "12,3", 99.96 gives 1000 and "100,0".
    const auto tenths = static_cast<uint64_t>(std::llround(share * 10.0));
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

std::vector<std::array<std::string, 5>> KindTotalsCells(const TKindTotals& totals, bool separate) {
    std::vector<std::array<std::string, 5>> rows;
    for (const TKindTotal& k : totals.Kinds)
        rows.push_back({k.Kind, FormatNumber(k.Tables, separate), FormatNumber(k.Total, separate),
                        FormatNumber(k.Disk, separate), KindShareText(k, totals.FileBytes)});
    return rows;
}

std::string KindTotalsText(const TKindTotals& totals, bool separate) {
    if (totals.Kinds.empty()) return {};
    auto rows = KindTotalsCells(totals, separate);
    std::array<std::string, 5> head;
    for (std::size_t c = 0; c < head.size(); ++c) head[c] = kKindTotalsColumns[c];
    rows.insert(rows.begin(), head);
    // Widths count characters, not bytes: a Cyrillic letter takes two bytes in UTF-8. The title
    // row is measured too, so no padding below can go negative.
    std::array<std::size_t, 5> width{};
    for (const auto& r : rows)
        for (std::size_t c = 0; c < r.size(); ++c) width[c] = std::max(width[c], Utf8Length(r[c]));
    std::string out = std::string("\n") + kKindTotalsTitle + "\n";
    for (const auto& r : rows) {
        std::string line = r[0] + std::string(width[0] - Utf8Length(r[0]), ' ');
        for (std::size_t c = 1; c < r.size(); ++c) line += "  " + std::string(width[c] - Utf8Length(r[c]), ' ') + r[c];
        out += line + "\n";
    }
    return out;
}

} // namespace morvane
