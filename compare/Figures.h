#pragma once
// The per-table figures a saved report carries and a comparison compares,
// with their report keys and the column titles of the comparison.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane::diff {

enum TFigure : int {
    figTotal = 0,
    figData,
    figIndex,
    figBlob,
    figRecords,
    figDeletedSize,
    figDeletedCount,
    figDisk,
    figFree,
    FigureCount
};

struct TFigureInfo {
    std::string_view Key;        // the key in tables[] of a report and in a comparison's JSON
    std::string_view Title;      // column title of the figure itself
    std::string_view DeltaTitle; // column title of its change
    bool Optional;               // reports may lack it (older reports, other builds)
};

const TFigureInfo& FigureInfo(int figure);

// Figures a snapshot carries, one bit per TFigure.
using TFigureMask = uint32_t;
constexpr TFigureMask Bit(int figure) { return TFigureMask(1) << figure; }
constexpr TFigureMask kRequiredFigures = Bit(figTotal) | Bit(figData) | Bit(figIndex) | Bit(figBlob) | Bit(figRecords) |
                                         Bit(figDeletedSize) | Bit(figDeletedCount);

using TFigures = std::array<uint64_t, FigureCount>;

} // namespace morvane::diff
