#pragma once
// The page-map grid: one 8 x 8 pixel cell per page (7 x 7 of colour and a
// one-pixel line), pages left to right, then top to bottom, as many columns
// as the width holds. Only the rows in view are drawn, so a file of
// millions of pages scrolls as lightly as a small one.
#include <QAbstractScrollArea>
#include <QColor>
#include <array>
#include <cstddef>
#include <vector>

#include "MapColours.h"

namespace morvane {

class TPageData;

inline constexpr int kMapCell = 8;

struct TMapGeometry {
    std::size_t Columns = 1;
    std::size_t Rows = 1;
};

// Columns and rows for entries pages in a grid clientWidth pixels wide;
// without entries (no map) 1 x 1.
TMapGeometry SizeMapGrid(const TPageData* entries, int clientWidth);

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

    // Column and row counts from the current width (SizeMapGrid).
    void SizeMapGrid();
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
    void CellSelected(std::size_t col, std::size_t row);
    // A double click on a cell (after it was selected).
    void CellActivated(std::size_t col, std::size_t row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateScrollRange();
    bool CellAt(const QPoint& pos, std::size_t& col, std::size_t& row) const;
    void EnsureVisible(std::size_t row);

    QRgb Rgb(std::size_t page) const;

    const TPageData* entries_ = nullptr;
    std::vector<uint8_t> lit_; // per owner text: 1 when highlighted; empty for no highlight
    TMapPalette palette_;
    TMapGeometry geometry_;
    bool hasSelection_ = false;
    std::size_t selCol_ = 0, selRow_ = 0;
};

} // namespace morvane
