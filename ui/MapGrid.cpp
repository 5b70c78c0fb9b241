#include "MapGrid.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "PageData.h"

namespace morvane {

namespace {
const QColor kLine{232, 234, 238};
const QColor kNoEntry{255, 255, 255};

// A page outside the highlight: its colour mixed three parts in four with white.
QRgb Faded(QRgb c) {
    return qRgb(qRed(c) + (255 - qRed(c)) * 3 / 4, qGreen(c) + (255 - qGreen(c)) * 3 / 4,
                qBlue(c) + (255 - qBlue(c)) * 3 / 4);
}
} // namespace

TMapGeometry SizeMapGrid(const TPageData* entries, int clientWidth) {
    if (!entries) return {1, 1};
    const std::size_t cols = std::max(1, clientWidth / kMapCell);
    return {cols, (entries->size() + cols - 1) / cols};
}

TMapPalette DefaultMapPalette() {
    TMapPalette p;
    for (int i = 0; i < int(p.size()); ++i) {
        const TRgb c = RgbOf(static_cast<TMapColour>(i));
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
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(kMapCell);
}

void TMapGrid::SetEntries(const TPageData* entries) {
    entries_ = entries;
    lit_.clear();
    hasSelection_ = false;
    verticalScrollBar()->setValue(0);
    SizeMapGrid();
}

void TMapGrid::SetPalette(const TMapPalette& palette) {
    palette_ = palette;
    viewport()->update();
}

void TMapGrid::SizeMapGrid() {
    geometry_ = morvane::SizeMapGrid(entries_, viewport()->width());
    UpdateScrollRange();
    viewport()->update();
}

void TMapGrid::UpdateScrollRange() {
    const qint64 content = entries_ ? qint64(geometry_.Rows) * kMapCell : 0;
    const qint64 max = std::max<qint64>(0, content - viewport()->height());
    verticalScrollBar()->setRange(0, int(std::min<qint64>(max, INT_MAX)));
    verticalScrollBar()->setPageStep(std::max(kMapCell, viewport()->height() - kMapCell));
}

QRgb TMapGrid::Rgb(std::size_t page) const {
    const QRgb c =
        palette_[static_cast<std::size_t>(MapColourOf(entries_->KindOf(page), entries_->StatusOf(page)))].rgb();
    return IsLit(page) ? c : Faded(c);
}

bool TMapGrid::IsLit(std::size_t page) const {
    if (lit_.empty()) return true;
    if (!entries_ || page >= entries_->size()) return false;
    const uint32_t owner = entries_->OwnerOf(page);
    return owner < lit_.size() && lit_[owner] != 0;
}

QColor TMapGrid::CellColour(std::size_t col, std::size_t row) const {
    if (!entries_ || col >= geometry_.Columns) return {};
    const std::size_t i = col + row * geometry_.Columns;
    if (i >= entries_->size()) return {};
    return QColor(Rgb(i));
}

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
    const qint64 scroll = verticalScrollBar()->value();
    const qint64 top = scroll + area.top(), bottom = scroll + area.bottom();
    const std::size_t firstRow = std::size_t(top / kMapCell);
    const std::size_t lastRow = std::min<std::size_t>(std::size_t(bottom / kMapCell), geometry_.Rows - 1);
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
    const int y0 = int(qint64(firstRow) * kMapCell - scroll);
    const int width = int(cols) * kMapCell;
    const int height = int(nRows) * kMapCell;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, y0, width, height), cells);

    // The grid lines: the last pixel column and row of every cell.
    std::vector<QLine> lines;
    lines.reserve(cols + nRows + 2);
    for (std::size_t c = 0; c < cols; ++c) {
        const int x = int(c) * kMapCell + kMapCell - 1;
        lines.emplace_back(x, y0, x, y0 + height - 1);
    }
    for (std::size_t r = 0; r < nRows; ++r) {
        const int y = y0 + int(r) * kMapCell + kMapCell - 1;
        lines.emplace_back(0, y, width - 1, y);
    }
    painter.setPen(kLine);
    painter.drawLines(lines.data(), int(lines.size()));

    if (hasSelection_ && selRow_ >= firstRow && selRow_ <= lastRow && selCol_ < cols) {
        const QRect cell(int(selCol_) * kMapCell - 1, y0 + int(selRow_ - firstRow) * kMapCell - 1, kMapCell + 1,
                         kMapCell + 1);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
}

void TMapGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    SizeMapGrid();
}

bool TMapGrid::CellAt(const QPoint& pos, std::size_t& col, std::size_t& row) const {
    if (pos.x() < 0 || pos.y() < 0) return false;
    const qint64 y = qint64(pos.y()) + verticalScrollBar()->value();
    col = std::size_t(pos.x() / kMapCell);
    row = std::size_t(y / kMapCell);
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

void TMapGrid::EnsureVisible(std::size_t row) {
    const qint64 top = qint64(row) * kMapCell;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(int(top));
    else if (top + kMapCell > bar->value() + viewport()->height())
        bar->setValue(int(std::min<qint64>(top + kMapCell - viewport()->height(), bar->maximum())));
}

void TMapGrid::keyPressEvent(QKeyEvent* event) {
    if (!entries_ || geometry_.Rows == 0) return QAbstractScrollArea::keyPressEvent(event);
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
    EnsureVisible(row);
    SelectCell(col, row);
}

} // namespace morvane
