/*
 * Paints the whole file as a narrow strip beside the grid and turns clicks on it into scrolling of
 * the grid. Render boils the pages down to runs_, one colour per pixel row; paintEvent stretches
 * that image and frames the visible part over it. The image is kept until stale_ is set or the
 * height differs, so a moved view costs only a repaint. A press or drag goes through MoveTo to the
 * grid, whose ViewChanged brings the frame along.
 */
#include "ui/MapOverview.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "ui/MapGrid.h"
#include "analysis/map/PageData.h"

namespace morvane {

TMapOverview::TMapOverview(TMapGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setObjectName(QStringLiteral("mapOverview"));
    setFixedWidth(28);
    setToolTip(QStringLiteral("Весь файл: щелчок — перейти к этому месту карты"));
    setCursor(Qt::PointingHandCursor);
    connect(&grid_, &TMapGrid::ViewChanged, this, [this] { update(); });
}

void TMapOverview::Invalidate() {
    stale_ = true;
    update();
}

// Neighbouring rows meet without gap or overlap and the last one ends at n: 10 pages on 4 rows
// give [0,2), [2,5), [5,7), [7,10). With fewer pages than rows some ranges are empty; a row
// outside the strip gets {0, 0}.
std::pair<std::size_t, std::size_t> TMapOverview::PagesOfRow(int y) const {
    const TPageData* d = grid_.Entries();
    const int h = std::max(height(), 1);
    if (!d || y < 0 || y >= h) return {0, 0};
    const std::size_t n = d->size();
    return {std::size_t(uint64_t(n) * uint64_t(y) / uint64_t(h)),
            std::size_t(uint64_t(n) * uint64_t(y + 1) / uint64_t(h))};
}

void TMapOverview::Render() {
    stale_ = false;
    const int h = std::max(height(), 1);
    runs_ = QImage(1, h, QImage::Format_RGB32);
    runs_.fill(Qt::white);
    const TPageData* d = grid_.Entries();
    if (!d || d->empty()) return;
    for (int y = 0; y < h; ++y) {
        const auto [first, last] = PagesOfRow(y);
        if (first >= last) {
            // More pixel rows than pages: the row shows the page it falls on.
            const std::size_t p = std::min(first, d->size() - 1);
            runs_.setPixel(0, y, grid_.CellColour(p % grid_.ColCount(), p / grid_.ColCount()).rgb());
            continue;
        }
        // The colour most pages of the run have; lit pages outvote the others.
        std::array<std::size_t, kMapColourCount> all{}, lit{};
        bool anyLit = false;
        for (std::size_t p = first; p < last; ++p) {
            const auto c = static_cast<std::size_t>(MapColourOf(d->KindOf(p), d->StatusOf(p)));
            ++all[c];
            if (grid_.HasHighlight() && grid_.IsLit(p)) {
                ++lit[c];
                anyLit = true;
            }
        }
        const auto& votes = anyLit ? lit : all;
        // The comparison below is strict, so on a tie the lower class number wins: votes of 4, 7,
        // 7 choose class 1.
        std::size_t best = 0;
        for (std::size_t c = 1; c < votes.size(); ++c)
            if (votes[c] > votes[best]) best = c;
        QColor colour = grid_.Palette()[best];
        if (grid_.HasHighlight() && !anyLit) colour = QColor(Faded(colour.rgb()));
        runs_.setPixel(0, y, colour.rgb());
    }
}

QColor TMapOverview::RowColour(int y) {
    if (stale_ || runs_.height() != std::max(height(), 1)) Render();
    return y >= 0 && y < runs_.height() ? QColor(runs_.pixel(0, y)) : QColor();
}

// Content of 10000 pixels scrolled to 4000 in a view of 1000, on a strip 500 high, gives a mark at
// 200, 50 high. A very long map would shrink it to nothing, hence the minimum of 3.
QRect TMapOverview::ViewportMark() const {
    const qint64 content = grid_.ContentHeight();
    if (content <= 0) return {};
    const double scale = double(height()) / double(content);
    const int top = int(double(grid_.ScrollTop()) * scale);
    const int span = std::max(3, int(double(grid_.viewport()->height()) * scale));
    return QRect(0, top, width(), std::min(span, height() - top));
}

void TMapOverview::paintEvent(QPaintEvent*) {
    if (stale_ || runs_.height() != std::max(height(), 1)) Render();
    QPainter p(this);
    p.drawImage(QRect(2, 0, width() - 4, height()), runs_);
    const QRect mark = ViewportMark();
    if (mark.isEmpty()) return;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.drawRect(mark.adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(mark.adjusted(3, 3, -4, -4));
}

void TMapOverview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only marked here; the next paint or RowColour renders at the new height.
    stale_ = true;
}

void TMapOverview::MoveTo(int y) {
    // The clicked place comes to the middle of the grid's view.
    const qint64 content = grid_.ContentHeight();
    if (content <= 0 || height() <= 0) return;
    // A drag can leave the strip, so y is clamped first. On a strip 500 high, y = 250 of 10000
    // content pixels gives 5000, and a view of 1000 then starts at 4500.
    const qint64 at = qint64(double(std::clamp(y, 0, height())) / double(height()) * double(content));
    grid_.SetScrollTop(std::max<qint64>(0, at - grid_.viewport()->height() / 2));
}

void TMapOverview::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) MoveTo(int(event->position().y()));
}

void TMapOverview::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) MoveTo(int(event->position().y()));
}

} // namespace morvane
