#pragma once
// The diverging scale of a comparison's treemap: a table that grew is drawn
// red, one that shrank blue, the more so the larger its change against the
// largest change of the comparison (square root, so that middling changes
// still show); an unchanged one pale grey. The legend names five steps.
#include <QString>
#include <cstdint>
#include <vector>

#include "render/treemap/KindColours.h"

namespace morvane {

inline constexpr TRgb kNoChange{236, 236, 236};
inline constexpr TRgb kMostGrowth{178, 24, 43};
inline constexpr TRgb kMostShrink{33, 102, 172};

TRgb GrowthColour(int64_t delta, uint64_t largest);

struct TGrowthStep {
    TRgb Colour;
    QString Text;
};
// From the largest shrinkage to the largest growth.
std::vector<TGrowthStep> GrowthLegend(uint64_t largest);

} // namespace morvane
