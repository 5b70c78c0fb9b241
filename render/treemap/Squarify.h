#pragma once
// Squarified treemap layout of one list of weights inside a rectangle: the
// area of each rectangle is its share of the whole, and rows are filled
// along the shorter side for as long as that keeps the rectangles closer to
// squares. Plain geometry in doubles; the views round to their pixels.
#include <cstddef>
#include <span>
#include <vector>

namespace morvane {

struct TRect {
    double X = 0;
    double Y = 0;
    double W = 0;
    double H = 0;

    double Area() const { return W * H; }
    double Right() const { return X + W; }
    double Bottom() const { return Y + H; }
    bool Empty() const { return !(W > 0 && H > 0); }
    bool Contains(double x, double y) const { return x >= X && x < X + W && y >= Y && y < Y + H; }
};

// The longer side over the shorter; 1 for a square, 0 for an empty rectangle.
double AspectRatio(const TRect& r);

// Rectangles for weights, in the order of weights. Weights that are zero or
// negative (and every weight when bounds is empty) get an empty rectangle at
// bounds' corner. Larger weights are placed first, from the top-left corner;
// equal weights keep their order. The rectangles tile bounds exactly: the
// last one of each row closes the row, so no rounding gap remains.
std::vector<TRect> Squarify(std::span<const double> weights, const TRect& bounds);

} // namespace morvane

namespace morvane {

// A rectangle on whole pixels.
struct TPixelRect {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
};

// r on the pixel grid: each edge rounded on its own, so rectangles that
// share an edge still share it and none overlap; every side moves by at most
// half a pixel.
TPixelRect SnapToPixels(const TRect& r);

} // namespace morvane
