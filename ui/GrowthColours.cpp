/*
 * Blends from the neutral colour towards the growth or shrink colour by the square root of a
 * change's share of the largest one. The legend takes its colours from the same function.
 */
#include "ui/GrowthColours.h"

#include <algorithm>
#include <cmath>

#include "render/treemap/TreemapText.h"

namespace morvane {

namespace {
uint8_t Mix(uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (double(b) - double(a)) * t)); }
} // namespace

TRgb GrowthColour(int64_t delta, uint64_t largest) {
    if (delta == 0 || largest == 0) return kNoChange;
    const double magnitude = delta < 0 ? -double(delta) : double(delta);
    // A quarter of the largest change gives sqrt(0.25) = 0.5, so growth yields 207, 130, 140. The
    // clamp holds changes above the largest at the end colour.
    const double t = std::clamp(std::sqrt(magnitude / double(largest)), 0.0, 1.0);
    const TRgb end = delta > 0 ? kMostGrowth : kMostShrink;
    return {Mix(kNoChange.R, end.R, t), Mix(kNoChange.G, end.G, t), Mix(kNoChange.B, end.B, t)};
}

std::vector<TGrowthStep> GrowthLegend(uint64_t largest) {
    const auto size = [](uint64_t v) { return QString::fromStdString(ShortSize(v)); };
    // With largest below 4 the quarter is 0 and takes the neutral colour.
    const int64_t quarter = int64_t(largest / 4), whole = int64_t(largest);
    return {
        {GrowthColour(-whole, largest), QStringLiteral("−") + size(largest)},
        {GrowthColour(-quarter, largest), QStringLiteral("−") + size(largest / 4)},
        {kNoChange, QStringLiteral("без изменений")},
        {GrowthColour(quarter, largest), QStringLiteral("+") + size(largest / 4)},
        {GrowthColour(whole, largest), QStringLiteral("+") + size(largest)},
    };
}

} // namespace morvane
