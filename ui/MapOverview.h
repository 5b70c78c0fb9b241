#pragma once
// The strip beside the page map of a file too big for the view: the whole
// file top to bottom, each pixel row a run of pages in the colour most of
// them have (a run that holds lit pages of the highlight in theirs), with
// the part the grid shows framed. A click or a drag there moves the grid.
#include <QImage>
#include <QWidget>

namespace morvane {

class TMapGrid;

class TMapOverview final : public QWidget {
    Q_OBJECT
public:
    explicit TMapOverview(TMapGrid& grid, QWidget* parent = nullptr);

    // Pages the pixel row y stands for: [first, last).
    std::pair<std::size_t, std::size_t> PagesOfRow(int y) const;
    // The framed part, in the strip's pixels.
    QRect ViewportMark() const;
    // The colour drawn for pixel row y (drawn again when stale).
    QColor RowColour(int y);
    // Draws the runs again (new entries, a highlight, a new size).
    void Invalidate();

    QSize sizeHint() const override { return {28, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Render();
    void MoveTo(int y);

    TMapGrid& grid_;
    QImage runs_; // one pixel wide, one pixel a run
    bool stale_ = true;
};

} // namespace morvane
