// Geometry of the squarified layout: areas in proportion to the weights, no
// overlaps, everything inside the bounds, zero weights left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "render/treemap/Squarify.h"

using namespace morvane;

namespace {

// Weights and the rectangles made from them are matched by index, so every case can be checked in
// input order whatever order the layout places them in.
struct TCase {
    std::string Name;
    std::vector<double> Weights;
    TRect Bounds;
};

// The value 7 is arbitrary: only the ratio of a weight to the sum decides an area, so four of them
// give each item a quarter.
std::vector<double> Equal(std::size_t n) { return std::vector<double>(n, 7.0); }

// The huge weight sits in the middle of the input, so the layout cannot rely on sorted weights. In
// bounds of 1200 by 800 each tiny item gets about 960000 / 1e9, or 0.001 of a square unit.
std::vector<double> HugeAndTiny() {
    std::vector<double> w(2000, 1.0);
    w[1000] = 1e9;
    return w;
}

std::vector<double> Random(std::size_t n, unsigned seed) {
    // Sizes of real tables spread over many orders of magnitude.
    std::mt19937_64 rng(seed);
    // The median of this distribution is e^10, about 22000. Adding 1 after the floor keeps each
    // weight at 1 or more, so no rectangle of a random case may be empty. The seed makes runs
    // repeatable within one standard library; the distribution's exact values may differ between
    // libraries.
    std::lognormal_distribution<double> d(10.0, 3.0);
    std::vector<double> w(n);
    for (double& x : w) x = std::floor(d(rng)) + 1;
    return w;
}

// The weights that count add up to 10, so in 640 by 480 the item of weight 5 must get half,
// 153600. Zeros stand at the start, between and in a run, which shows a result that slipped to a
// neighbour's index.
std::vector<double> WithZeros() { return {0, 5, 0, 0, 3, 0, 1, 0, 0, 0, 1}; }

std::vector<TCase> Cases() {
    return {
        {"one item", {42}, {10, 20, 300, 200}},
        {"two equal", Equal(2), {0, 0, 100, 100}},
        {"four equal in a square", Equal(4), {0, 0, 100, 100}},
        {"sixteen equal", Equal(16), {0, 0, 400, 400}},
        {"equal in a thin strip", Equal(50), {0, 0, 1000, 10}},
        {"one huge and many tiny", HugeAndTiny(), {0, 0, 1200, 800}},
        {"twenty thousand", Random(20000, 7), {0, 0, 1600, 900}},
        {"zeros left out", WithZeros(), {5, 5, 640, 480}},
    };
}

// Pairs of overlapping rectangles, through a coarse grid of buckets.
std::size_t Overlaps(const std::vector<TRect>& rs, const TRect& b) {
    constexpr int kGrid = 64;
    std::vector<std::vector<std::size_t>> cells(kGrid * kGrid);
    // A coordinate on the far edge gives 64, one past the last cell, and is clamped to 63. The
    // length must not be zero, as it divides.
    auto cell = [&](double v, double start, double len) {
        return std::clamp(static_cast<int>((v - start) / len * kGrid), 0, kGrid - 1);
    };
    for (std::size_t i = 0; i < rs.size(); ++i) {
        if (rs[i].Empty()) continue;
        // A rectangle goes into each cell it touches, so two that overlap meet in at least one. A
        // pair that shares several cells is counted in each of them: the result is exact as zero
        // or not zero, but not as a number of pairs.
        for (int cx = cell(rs[i].X, b.X, b.W); cx <= cell(rs[i].Right(), b.X, b.W); ++cx)
            for (int cy = cell(rs[i].Y, b.Y, b.H); cy <= cell(rs[i].Bottom(), b.Y, b.H); ++cy)
                cells[cy * kGrid + cx].push_back(i);
    }
    // Neighbours share an edge, and rounding may push one slightly over the other. A common part
    // counts only when it is wider and higher than this.
    constexpr double eps = 1e-6;
    std::size_t overlaps = 0;
    for (auto& c : cells)
        for (std::size_t a = 0; a < c.size(); ++a)
            for (std::size_t z = a + 1; z < c.size(); ++z) {
                const TRect& p = rs[c[a]];
                const TRect& q = rs[c[z]];
                // Negative when the two are apart, zero when they only touch.
                const double w = std::min(p.Right(), q.Right()) - std::max(p.X, q.X);
                const double h = std::min(p.Bottom(), q.Bottom()) - std::max(p.Y, q.Y);
                if (w > eps && h > eps) ++overlaps;
            }
    return overlaps;
}

} // namespace

TEST(Squarify, GeometryOfEveryCase) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::vector<TRect> rs = Squarify(c.Weights, c.Bounds);
        ASSERT_EQ(rs.size(), c.Weights.size());
        // The start value must be 0.0: with an int 0 the sum would be kept as an int and lose its
        // fractions or overflow.
        const double total = std::accumulate(c.Weights.begin(), c.Weights.end(), 0.0);
        double area = 0;
        for (std::size_t i = 0; i < rs.size(); ++i) {
            const TRect& r = rs[i];
            // A zero weight keeps its slot in the result, as an empty rectangle, so the indexes
            // still match.
            if (c.Weights[i] <= 0) {
                EXPECT_TRUE(r.Empty()) << i;
                continue;
            }
            const double expected = c.Bounds.Area() * c.Weights[i] / total;
            // The tolerance grows with the bounds: for 1600 by 900 it is 1.44 square units.
            // Sixteen equal items in 400 by 400 expect 160000 * 7 / 112 = 10000 each.
            EXPECT_NEAR(r.Area(), expected, 1e-6 * c.Bounds.Area()) << i;
            EXPECT_GE(r.X, c.Bounds.X - 1e-9);
            EXPECT_GE(r.Y, c.Bounds.Y - 1e-9);
            EXPECT_LE(r.Right(), c.Bounds.Right() + 1e-9);
            EXPECT_LE(r.Bottom(), c.Bounds.Bottom() + 1e-9);
            area += r.Area();
        }
        // The full area, no overlaps and nothing outside together mean that there are no gaps
        // either.
        EXPECT_NEAR(area, c.Bounds.Area(), 1e-6 * c.Bounds.Area());
        EXPECT_EQ(Overlaps(rs, c.Bounds), 0u);
    }
}

// The comparison is exact: a lone item must get the bounds themselves, with no rounding from
// dividing and multiplying by its weight.
TEST(Squarify, OneItemFillsTheBounds) {
    const double w[] = {3};
    const auto rs = Squarify(w, {10, 20, 300, 200});
    EXPECT_EQ(rs[0].X, 10);
    EXPECT_EQ(rs[0].Y, 20);
    EXPECT_EQ(rs[0].W, 300);
    EXPECT_EQ(rs[0].H, 200);
}

TEST(Squarify, EqualItemsInASquareAreSquares) {
    for (std::size_t n : {4u, 16u}) {
        const auto w = Equal(n);
        for (const TRect& r : Squarify(w, {0, 0, 400, 400})) EXPECT_NEAR(AspectRatio(r), 1.0, 1e-9) << n;
    }
}

// The weight of 10 is second in the input but is placed first, while its rectangle is still
// returned at index 1. Its area is 20000 * 10 / 14, about 14286, against 4286 for the weight of 3.
TEST(Squarify, LargestComesFirstAtTheTopLeft) {
    const double w[] = {1, 10, 3};
    const auto rs = Squarify(w, {0, 0, 200, 100});
    EXPECT_EQ(rs[1].X, 0);
    EXPECT_EQ(rs[1].Y, 0);
    EXPECT_GT(rs[1].Area(), rs[2].Area());
}

TEST(Squarify, NothingToShow) {
    const double zeros[] = {0, 0, 0};
    for (const TRect& r : Squarify(zeros, {0, 0, 100, 100})) EXPECT_TRUE(r.Empty());
    const double some[] = {1, 2};
    for (const TRect& r : Squarify(some, {0, 0, 0, 100})) EXPECT_TRUE(r.Empty());
    EXPECT_TRUE(Squarify(std::span<const double>{}, {0, 0, 100, 100}).empty());
}

TEST(Squarify, RectanglesStayNearSquares) {
    // Squarified rows keep the typical rectangle close to a square even when
    // sizes spread over many orders of magnitude; only the last slivers of a
    // row may get long.
    const auto w = Random(20000, 11);
    const auto rs = Squarify(w, {0, 0, 1600, 900});
    std::vector<double> ratios;
    for (const TRect& r : rs) ratios.push_back(AspectRatio(r));
    std::sort(ratios.begin(), ratios.end());
    // After the sort the index is a percentile: 10000 is the median and 18000 the 90th. The
    // longest tenth is left unchecked.
    EXPECT_LT(ratios[ratios.size() / 2], 2.0);
    EXPECT_LT(ratios[ratios.size() * 9 / 10], 4.0);
}

TEST(Squarify, PixelsTileTheBoundsWithinHalfAPixelPerSide) {
    const TRect bounds{0, 0, 800, 600};
    const auto w = Random(3000, 3);
    const auto rs = Squarify(w, bounds);
    // Every pixel of the bounds is covered exactly once.
    std::vector<int> cover(800 * 600, 0);
    for (const TRect& r : rs) {
        const TPixelRect p = SnapToPixels(r);
        ASSERT_GE(p.W, 0);
        ASSERT_GE(p.H, 0);
        // Moving each edge by at most half a pixel changes a side by at most 1, so the area
        // changes by at most (w + 1)(h + 1) - wh = w + h + 1. For 10 by 5 that is 16.
        EXPECT_LE(std::abs(p.W * p.H - r.Area()), r.W + r.H + 1 + 1e-9);
        for (int y = p.Y; y < p.Y + p.H; ++y)
            for (int x = p.X; x < p.X + p.W; ++x) ++cover[y * 800 + x];
    }
    // A gap leaves 0 and an overlap 2 or more, so all 480000 pixels must hold exactly 1. The index
    // y * 800 + x works because the bounds start at 0, 0.
    EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), 800 * 600);
}
