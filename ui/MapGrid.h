#pragma once
// The page-map grid: one square cell per page (its colour and a one-pixel
// line), pages left to right, then top to bottom, as many columns as the
// width holds. The cells grow to fill the view while the pages fit in it
// (8 pixels at least, 40 at most); Ctrl+wheel, + and - zoom from 2 to 40
// pixels (cells under 5 pixels have no lines), 0 fits again. Only the rows
// in view are drawn, so a file of millions of pages scrolls as lightly as a
// small one.
#include <QAbstractScrollArea>
#include <QColor>
#include <array>
#include <cstddef>
#include <vector>

#include "analysis/map/MapColours.h"

namespace morvane {

class TPageData;

// A page outside the highlight: its colour mixed three parts in four with white.
QRgb Faded(QRgb c);

inline constexpr int kMapCell = 8;     // the cell of a file too big to fill the view
inline constexpr int kMinMapCell = 2;  // zoomed out as far as it goes
inline constexpr int kMaxMapCell = 40; // zoomed in as far as it goes

struct TMapGeometry {
    std::size_t Columns = 1;
    std::size_t Rows = 1;
};

// Columns and rows for entries pages in a grid clientWidth pixels wide with
// cells of cell pixels; without entries (no map) 1 x 1.
TMapGeometry SizeMapGrid(const TPageData* entries, int clientWidth, int cell = kMapCell);
// The largest cell, from kMapCell to kMaxMapCell, at which pages pages fit
// in width x height pixels; kMapCell when even that does not fit.
int FittingMapCell(std::size_t pages, int width, int height);

// Colour of each map colour class; Empty is the system's grey text.
using TMapPalette = std::array<QColor, kMapColourCount>;
TMapPalette DefaultMapPalette();
QColor ColourOf(const TMapPalette& palette, TMapColour colour);

class TMapGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMapGrid(QWidget* parent = nullptr);

    // The entries drawn; nullptr for no map. They must outlive their use here.
    void SetEntries(const TPageData* entries);
    const TPageData* Entries() const { return entries_; }
    void SetPalette(const TMapPalette& palette);
    const TMapPalette& Palette() const { return palette_; }

    // Column and row counts from the current width (SizeMapGrid).
    void SizeMapGrid();
    // The cell's side in pixels; setting it stops the fitting to the view
    // (kept within kMinMapCell .. kMaxMapCell), the page at the view's
    // top-left stays in view.
    int CellSize() const { return cell_; }
    void SetCellSize(int pixels);
    void ZoomIn() { SetCellSize(cell_ < 8 ? cell_ + 1 : cell_ + cell_ / 4); }
    void ZoomOut() { SetCellSize(cell_ <= 8 ? cell_ - 1 : cell_ - cell_ / 5); }
    // Cells as large as fill the view again (the start).
    void FitToView();
    bool FitsToView() const { return fit_; }
    // Pixel rows of the whole grid, and the first one in view.
    qint64 ContentHeight() const;
    qint64 ScrollTop() const;
    void SetScrollTop(qint64 top);
    std::size_t ColCount() const { return geometry_.Columns; }
    std::size_t RowCount() const { return geometry_.Rows; }

    // Selects the cell and reports it; the selection is always allowed.
    void SelectCell(std::size_t col, std::size_t row);
    bool HasSelection() const { return hasSelection_; }
    std::size_t SelectedCol() const { return selCol_; }
    std::size_t SelectedRow() const { return selRow_; }
    // The colour a cell is drawn with; invalid for a cell without an entry.
    // Pages outside the highlight (when there is one) are drawn faded.
    QColor CellColour(std::size_t col, std::size_t row) const;

    // Pages whose owner text belongs to one of tables (indexes in the
    // database's table list) are drawn in full colour, the others faded;
    // an empty list shows every page in full colour.
    void SetHighlight(const std::vector<int>& tables);
    bool HasHighlight() const { return !lit_.empty(); }
    bool IsLit(std::size_t page) const;
    // The page's cell scrolled into view.
    void ScrollToPage(std::size_t page);

signals:
    // The highlight or the entries changed (the overview draws again).
    void PagesRecoloured();
    void CellSelected(std::size_t col, std::size_t row);
    // The view moved or was zoomed (for the overview beside it).
    void ViewChanged();
    // A double click on a cell (after it was selected).
    void CellActivated(std::size_t col, std::size_t row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateScrollRange();
    bool CellAt(const QPoint& pos, std::size_t& col, std::size_t& row) const;
    void EnsureVisible(std::size_t row);

    QRgb Rgb(std::size_t page) const;

    const TPageData* entries_ = nullptr;
    std::vector<uint8_t> lit_; // per owner text: 1 when highlighted; empty for no highlight
    TMapPalette palette_;
    TMapGeometry geometry_;
    int cell_ = kMapCell;
    bool fit_ = true;
    bool hasSelection_ = false;
    std::size_t selCol_ = 0, selRow_ = 0;
};

} // namespace morvane
