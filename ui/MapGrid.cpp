/*
 * Draws the page map as a scrolled grid of square cells, one page per cell in reading order, and
 * lets the user zoom, select and highlight. Cell size and viewport width give the columns and
 * rows, which set the scroll range, so a change to the first two must be followed by the others in
 * that order. Painting, hit testing and keyboard moves all translate between pages, cells and
 * pixels through that geometry and the scroll position. The page data is held by pointer and must
 * outlive its use here. Signals tell listeners of scrolling, recolouring and selection.
 */
#include "ui/MapGrid.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <climits>
#include <algorithm>
#include <vector>

#include "analysis/map/PageData.h"

namespace morvane {

namespace {
const QColor kLine{232, 234, 238};
const QColor kNoEntry{255, 255, 255};
} // namespace

// Moves each channel three quarters of the way to white: 0 becomes 191, 100 becomes 216, and 255
// stays.
QRgb Faded(QRgb c) {
    return qRgb(qRed(c) + (255 - qRed(c)) * 3 / 4, qGreen(c) + (255 - qGreen(c)) * 3 / 4,
                qBlue(c) + (255 - qBlue(c)) * 3 / 4);
}

// Rows are rounded up so that a partly filled last row counts: 1001 pages at width 805 and cell 8
// give 100 columns and 11 rows. Columns is at least 1, even when the width is smaller than a cell;
// an empty page list gives 0 rows.
TMapGeometry SizeMapGrid(const TPageData* entries, int clientWidth, int cell) {
    if (!entries) return {1, 1};
    const std::size_t cols = std::max(1, clientWidth / std::max(cell, 1));
    return {cols, (entries->size() + cols - 1) / cols};
}

// Tries cells from the largest down and takes the first whose rows fit the height. For 1000 pages
// in 800 by 600, cell 22 needs 28 rows, 616 pixels, and fails; cell 21 needs 27 rows, 567 pixels,
// and fits. When nothing larger fits, kMapCell is returned even if the map must then scroll.
int FittingMapCell(std::size_t pages, int width, int height) {
    for (int cell = kMaxMapCell; cell > kMapCell; --cell) {
        const std::size_t cols = std::size_t(std::max(1, width / cell));
        if (qint64((pages + cols - 1) / cols) * cell <= height) return cell;
    }
    return kMapCell;
}

TMapPalette DefaultMapPalette() {
    TMapPalette p;
    for (int i = 0; i < int(p.size()); ++i) {
        const TMapRgb c = RgbOf(static_cast<TMapColour>(i));
        p[i] = QColor(c.R, c.G, c.B);
    }
    return p;
}

QColor ColourOf(const TMapPalette& palette, TMapColour colour) { return palette[static_cast<std::size_t>(colour)]; }

TMapGrid::TMapGrid(QWidget* parent) : QAbstractScrollArea(parent), palette_(DefaultMapPalette()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the viewport before painting with this attribute, so paintEvent has to
    // fill the whole exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(kMapCell);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit ViewChanged(); });
}

void TMapGrid::SetEntries(const TPageData* entries) {
    entries_ = entries;
    // The highlight is indexed by the old data's owners and the selection by its grid position, so
    // neither may carry over.
    lit_.clear();
    hasSelection_ = false;
    verticalScrollBar()->setValue(0);
    SizeMapGrid();
    emit PagesRecoloured();
}

void TMapGrid::SetPalette(const TMapPalette& palette) {
    palette_ = palette;
    viewport()->update();
    emit PagesRecoloured();
}

void TMapGrid::SizeMapGrid() {
    // Fitting looks at the whole widget: the scroll bar goes when the pages fit.
    if (fit_ && entries_) cell_ = FittingMapCell(entries_->size(), width(), height());
    // The qualifier is needed because the member function of the same name hides the free one. The
    // viewport's width is used here, which leaves out a visible scroll bar.
    geometry_ = morvane::SizeMapGrid(entries_, viewport()->width(), cell_);
    UpdateScrollRange();
    viewport()->update();
    emit ViewChanged();
}

void TMapGrid::SetCellSize(int pixels) {
    pixels = std::clamp(pixels, kMinMapCell, kMaxMapCell);
    // Choosing a size ends fitting even when the size is unchanged; otherwise the next resize
    // would replace it.
    fit_ = false;
    if (pixels == cell_) return;
    // The page at the top-left of the view stays in view.
    const std::size_t anchor = std::size_t(ScrollTop() / cell_) * geometry_.Columns;
    cell_ = pixels;
    geometry_ = morvane::SizeMapGrid(entries_, viewport()->width(), cell_);
    UpdateScrollRange();
    // The anchor page was taken with the old columns and is now looked up with the new ones. At
    // width 800, cell 8 and scroll 80, it is page 1000; cell 16 gives 50 columns, so row 20 and
    // scroll 320. The range must be updated first, since the bar clamps to its maximum.
    if (geometry_.Columns > 0) SetScrollTop(qint64(anchor / geometry_.Columns) * cell_);
    viewport()->update();
    emit ViewChanged();
}

void TMapGrid::FitToView() {
    fit_ = true;
    SizeMapGrid();
}

qint64 TMapGrid::ContentHeight() const { return entries_ ? qint64(geometry_.Rows) * cell_ : 0; }

// The scroll bar counts in cells' rows once the pixels would pass its int
// range (a file of hundreds of millions of pages zoomed in).
qint64 TMapGrid::ScrollTop() const {
    return ContentHeight() > INT_MAX ? qint64(verticalScrollBar()->value()) * cell_ : verticalScrollBar()->value();
}

void TMapGrid::SetScrollTop(qint64 top) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(int(ContentHeight() > INT_MAX ? top / cell_ : std::min<qint64>(top, bar->maximum())));
}

// Above INT_MAX pixels the bar counts rows, otherwise pixels. ScrollTop and SetScrollTop make the
// same test and must stay in step with it, or the bar's value would be read in the wrong unit.
void TMapGrid::UpdateScrollRange() {
    const qint64 content = ContentHeight();
    const qint64 max = std::max<qint64>(0, content - viewport()->height());
    QScrollBar* bar = verticalScrollBar();
    if (content > INT_MAX) {
        bar->setRange(0, int(max / cell_));
        bar->setSingleStep(1);
        bar->setPageStep(std::max(1, viewport()->height() / cell_ - 1));
    } else {
        bar->setRange(0, int(max));
        bar->setSingleStep(cell_);
        bar->setPageStep(std::max(cell_, viewport()->height() - cell_));
    }
}

// Needs entries and a page within them; callers check both.
QRgb TMapGrid::Rgb(std::size_t page) const {
    const QRgb c =
        palette_[static_cast<std::size_t>(MapColourOf(entries_->KindOf(page), entries_->StatusOf(page)))].rgb();
    return IsLit(page) ? c : Faded(c);
}

bool TMapGrid::IsLit(std::size_t page) const {
    // An empty list means no highlight at all, so every page keeps its full colour.
    if (lit_.empty()) return true;
    if (!entries_ || page >= entries_->size()) return false;
    const uint32_t owner = entries_->OwnerOf(page);
    return owner < lit_.size() && lit_[owner] != 0;
}

QColor TMapGrid::CellColour(std::size_t col, std::size_t row) const {
    // A column past the edge must be refused here, because the index below would otherwise land on
    // a page of a later row.
    if (!entries_ || col >= geometry_.Columns) return {};
    const std::size_t i = col + row * geometry_.Columns;
    if (i >= entries_->size()) return {};
    return QColor(Rgb(i));
}

// Resolves tables to owners once, so painting needs just one lookup per page. If none of the given
// tables owns anything, the owners' pages all fade.
void TMapGrid::SetHighlight(const std::vector<int>& tables) {
    lit_.clear();
    if (entries_ && !tables.empty()) {
        lit_.assign(entries_->OwnerCount(), 0);
        for (uint32_t o = 0; o < lit_.size(); ++o) {
            const int t = entries_->TableOf(o);
            if (t >= 0 && std::find(tables.begin(), tables.end(), t) != tables.end()) lit_[o] = 1;
        }
    }
    viewport()->update();
    emit PagesRecoloured();
}

void TMapGrid::ScrollToPage(std::size_t page) {
    if (!entries_ || geometry_.Columns == 0) return;
    EnsureVisible(page / geometry_.Columns);
}

void TMapGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, kNoEntry);
    if (!entries_ || entries_->empty()) return;

    const std::size_t cols = geometry_.Columns;
    const qint64 scroll = ScrollTop();
    const int cell = cell_;
    const qint64 top = scroll + area.top(), bottom = scroll + area.bottom();
    const std::size_t firstRow = std::size_t(top / cell);
    // The exposed area can reach below the last row, or lie wholly below it, which the next check
    // catches.
    const std::size_t lastRow = std::min<std::size_t>(std::size_t(bottom / cell), geometry_.Rows - 1);
    if (firstRow > lastRow) return;
    const std::size_t nRows = lastRow - firstRow + 1;

    // One pixel per cell, then scaled up without smoothing: cheap for any
    // number of cells in view.
    QImage cells(int(cols), int(nRows), QImage::Format_RGB32);
    for (std::size_t r = 0; r < nRows; ++r) {
        QRgb* line = reinterpret_cast<QRgb*>(cells.scanLine(int(r)));
        const std::size_t base = (firstRow + r) * cols;
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t i = base + c;
            line[c] = i < entries_->size() ? Rgb(i) : kNoEntry.rgb();
        }
    }
    // Negative when the first row is partly scrolled off: with cell 10 and scroll 25 the first row
    // is 2 and starts at -5.
    const int y0 = int(qint64(firstRow) * cell - scroll);
    const int width = int(cols) * cell;
    const int height = int(nRows) * cell;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, y0, width, height), cells);

    if (cell >= 5) {
        // The grid lines: the last pixel column and row of every cell.
        std::vector<QLine> lines;
        lines.reserve(cols + nRows + 2);
        for (std::size_t c = 0; c < cols; ++c) {
            const int x = int(c) * cell + cell - 1;
            lines.emplace_back(x, y0, x, y0 + height - 1);
        }
        for (std::size_t r = 0; r < nRows; ++r) {
            const int y = y0 + int(r) * cell + cell - 1;
            lines.emplace_back(0, y, width - 1, y);
        }
        painter.setPen(kLine);
        painter.drawLines(lines.data(), int(lines.size()));
    }

    if (hasSelection_ && selRow_ >= firstRow && selRow_ <= lastRow && selCol_ < cols) {
        // A black frame lies on the surrounding grid lines with a white one just inside, so the
        // mark shows on dark and light cells. For column 3 at cell 10, black spans x 29 to 39 and
        // white 30 to 38.
        const QRect mark(int(selCol_) * cell - 1, y0 + int(selRow_ - firstRow) * cell - 1, cell + 1, cell + 1);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mark.adjusted(0, 0, -1, -1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(mark.adjusted(1, 1, -2, -2));
    }
}

void TMapGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    SizeMapGrid();
}

bool TMapGrid::CellAt(const QPoint& pos, std::size_t& col, std::size_t& row) const {
    // Division rounds toward zero, so without this check a position just outside the left edge
    // would count as column 0.
    if (pos.x() < 0 || pos.y() < 0) return false;
    const qint64 y = qint64(pos.y()) + ScrollTop();
    col = std::size_t(pos.x() / cell_);
    row = std::size_t(y / cell_);
    return col < geometry_.Columns && row < geometry_.Rows;
}

void TMapGrid::SelectCell(std::size_t col, std::size_t row) {
    hasSelection_ = true;
    selCol_ = col;
    selRow_ = row;
    viewport()->update();
    emit CellSelected(col, row);
}

void TMapGrid::mousePressEvent(QMouseEvent* event) {
    std::size_t col, row;
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), col, row)) SelectCell(col, row);
}

void TMapGrid::mouseMoveEvent(QMouseEvent* event) {
    std::size_t col, row;
    // A move event reports held buttons in buttons(), not button(). Comparing with the selection
    // keeps a drag inside one cell from emitting CellSelected repeatedly.
    if ((event->buttons() & Qt::LeftButton) && CellAt(event->position().toPoint(), col, row) &&
        (!hasSelection_ || col != selCol_ || row != selRow_))
        SelectCell(col, row);
}

void TMapGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    std::size_t col, row;
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), col, row)) {
        SelectCell(col, row);
        emit CellActivated(col, row);
    }
}

// Scrolls by the least needed: a row above the view goes to its top, one below to its bottom, and
// a visible row moves nothing.
void TMapGrid::EnsureVisible(std::size_t row) {
    const qint64 top = qint64(row) * cell_;
    if (top < ScrollTop())
        SetScrollTop(top);
    else if (top + cell_ > ScrollTop() + viewport()->height())
        SetScrollTop(top + cell_ - viewport()->height());
}

void TMapGrid::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return QAbstractScrollArea::wheelEvent(event);
    if (event->angleDelta().y() > 0)
        ZoomIn();
    else if (event->angleDelta().y() < 0)
        ZoomOut();
    event->accept();
}

void TMapGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomIn(); return;
    case Qt::Key_Minus: ZoomOut(); return;
    case Qt::Key_0: FitToView(); return;
    default: break;
    }
    if (!entries_ || geometry_.Rows == 0) return QAbstractScrollArea::keyPressEvent(event);
    // Without a selection the arrows start from the first cell, so Right selects column 1. Moves
    // stop at the edges and do not wrap to the next row.
    std::size_t col = hasSelection_ ? selCol_ : 0, row = hasSelection_ ? selRow_ : 0;
    switch (event->key()) {
    case Qt::Key_Left:
        if (col > 0) --col;
        break;
    case Qt::Key_Right:
        if (col + 1 < geometry_.Columns) ++col;
        break;
    case Qt::Key_Up:
        if (row > 0) --row;
        break;
    case Qt::Key_Down:
        if (row + 1 < geometry_.Rows) ++row;
        break;
    default: return QAbstractScrollArea::keyPressEvent(event);
    }
    // Scrolling comes first, so that receivers of CellSelected find the row already in view.
    EnsureVisible(row);
    SelectCell(col, row);
}

} // namespace morvane
