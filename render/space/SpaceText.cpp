/*
 * Turns the figures of a free-space report into a one-line summary and a list of problem messages.
 * Shares are taken against the size of the whole file, and the less usual findings join the line
 * only when their count is not zero.
 */
#include "render/space/SpaceText.h"

#include <cmath>

#include "analysis/FormatNumber.h"

namespace morvane {

std::string FormatShare(uint64_t part, uint64_t whole) {
    // Works in whole tenths of a percent: 26 of 1000 gives 26, printed as "2,6 %". Splitting the
    // integer by hand keeps the comma independent of the locale, and an empty whole never reaches
    // the division.
    const uint64_t tenths = whole == 0 ? 0 : static_cast<uint64_t>(std::llround(1000.0 * double(part) / double(whole)));
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " %";
}

std::string SpaceSummaryLine(const TSpaceReport& r, bool separate) {
    auto bytes = [&](uint64_t v) { return FormatNumber(v, separate) + " байт"; };
    const uint64_t inside = r.FreeInsideTables();
    std::string line = "Файл: " + bytes(r.FileBytes);
    // The pages the list names, as in the file's parts; the list's own pages apart.
    line += "; свободные страницы: " + FormatNumber(r.ListedFreePages(), separate) + " (" +
            bytes(r.ListedFreePageBytes()) + ", " + FormatShare(r.ListedFreePageBytes(), r.FileBytes) + ")";
    if (r.FreeListPages() != 0) line += ", страницы их списка: " + FormatNumber(r.FreeListPages(), separate);
    line += "; свободно внутри таблиц: " + bytes(inside) + " (" + FormatShare(inside, r.FileBytes) + ")";
    if (r.Unclaimed() != 0)
        line += "; страницы без владельца: " + FormatNumber(r.Unclaimed(), separate) + " (" +
                bytes(r.UnclaimedBytes()) + ")";
    if (r.DoubleClaimed() != 0) line += "; страницы, занятые дважды: " + FormatNumber(r.DoubleClaimed(), separate);
    return line;
}

std::vector<std::string> SpaceProblemLines(const TSpaceReport& r) {
    // Starts from a copy, so the report's own list stays unchanged.
    std::vector<std::string> lines = r.Problems;
    for (const auto& t : r.Tables)
        if (!t.Error.empty()) lines.push_back((t.Name.empty() ? std::string("?") : t.Name) + ": " + t.Error);
    return lines;
}

} // namespace morvane
