#include "render/treemap/Squarify.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

// Worst aspect ratio of a row of areas with the given sum, smallest and
// largest, laid along a side of length side.
double WorstOfRow(double sum, double smallest, double largest, double side) {
    const double s2 = sum * sum;
    const double w2 = side * side;
    return std::max(w2 * largest / s2, s2 / (w2 * smallest));
}

} // namespace

double AspectRatio(const TRect& r) {
    if (r.Empty()) return 0;
    return r.W > r.H ? r.W / r.H : r.H / r.W;
}

std::vector<TRect> Squarify(std::span<const double> weights, const TRect& bounds) {
    std::vector<TRect> out(weights.size(), TRect{bounds.X, bounds.Y, 0, 0});
    if (bounds.Empty()) return out;

    std::vector<std::size_t> order;
    order.reserve(weights.size());
    double total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > 0) {
            order.push_back(i);
            total += weights[i];
        }
    if (order.empty() || !(total > 0)) return out;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });

    const double scale = bounds.Area() / total;
    TRect free = bounds;
    std::size_t i = 0;
    const std::size_t n = order.size();
    while (i < n) {
        // A row runs along the shorter side of what is left.
        const bool vertical = free.W >= free.H; // the row is a column at the left
        const double side = vertical ? free.H : free.W;
        if (!(side > 0)) break; // nothing left to share: the rest stay empty
        double sum = weights[order[i]] * scale;
        double smallest = sum, largest = sum;
        double worst = WorstOfRow(sum, smallest, largest, side);
        std::size_t j = i + 1;
        for (; j < n; ++j) {
            const double a = weights[order[j]] * scale;
            const double next = WorstOfRow(sum + a, std::min(smallest, a), largest, side);
            if (next > worst) break;
            sum += a;
            smallest = std::min(smallest, a);
            worst = next;
        }
        const bool last = j == n;
        // The row's thickness; the last row takes all that is left.
        double thick = sum / side;
        if (last) thick = vertical ? free.W : free.H;
        double pos = vertical ? free.Y : free.X;
        const double end = vertical ? free.Bottom() : free.Right();
        for (std::size_t k = i; k < j; ++k) {
            const double a = weights[order[k]] * scale;
            double len = thick > 0 ? a / thick : 0;
            if (k + 1 == j) len = end - pos; // the row's last closes it
            TRect& r = out[order[k]];
            if (vertical)
                r = {free.X, pos, thick, len};
            else
                r = {pos, free.Y, len, thick};
            pos += len;
        }
        if (vertical) {
            free.X += thick;
            free.W = last ? 0 : std::max(0.0, free.W - thick);
        } else {
            free.Y += thick;
            free.H = last ? 0 : std::max(0.0, free.H - thick);
        }
        i = j;
    }
    return out;
}

} // namespace morvane

namespace morvane {

TPixelRect SnapToPixels(const TRect& r) {
    auto round = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    const int x0 = round(r.X), y0 = round(r.Y), x1 = round(r.X + r.W), y1 = round(r.Y + r.H);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace morvane
