/*
 * Decides how the column header answers the mouse and how its titles fit narrow columns. A left
 * press is sorted first: on a grip, or on a clickable column, it goes to QHeaderView, whose
 * sectionClicked then becomes ColumnClicked; elsewhere it is held back and reported as -1 on
 * release. Options and width limits are stored by logical column, so they stay with a column when
 * it is moved. Titles are wrapped anew each time a style option is filled, from the column's
 * present width.
 */
#include "ui/TreeHeader.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>

namespace morvane {

TTreeHeader::TTreeHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setSortIndicator(-1, Qt::AscendingOrder);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, &TTreeHeader::OnSectionClicked);
    connect(this, &QHeaderView::sectionResized, this, &TTreeHeader::OnSectionResized);
}

void TTreeHeader::SetColumnOptions(int column, TColumnOptions options) {
    if (column < 0) return;
    // The vector grows to the highest column set; columns skipped on the way get the defaults,
    // with all three options on.
    if (static_cast<std::size_t>(column) >= options_.size()) options_.resize(column + 1);
    options_[column] = options;
    setSectionHidden(column, !options.Visible);
}

TColumnOptions TTreeHeader::ColumnOptions(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= options_.size()) return {};
    return options_[column];
}

void TTreeHeader::SetMaximumSectionSize(int column, int width) {
    if (column < 0) return;
    if (static_cast<std::size_t>(column) >= maxWidth_.size()) maxWidth_.resize(column + 1, 0);
    maxWidth_[column] = width;
    // A column already too wide is cut now. For a column the header does not have yet the limit is
    // only stored and takes effect at a later resize.
    if (width > 0 && column < count() && sectionSize(column) > width) resizeSection(column, width);
}

void TTreeHeader::OnSectionResized(int logical, int, int newSize) {
    if (logical < 0 || static_cast<std::size_t>(logical) >= maxWidth_.size()) return;
    const int max = maxWidth_[logical];
    // resizeSection emits sectionResized again: with a limit of 200, a drag to 250 calls back with
    // 200, which is not above the limit, so it ends there.
    if (max > 0 && newSize > max) resizeSection(logical, max);
}

QString WrapTitle(const QString& title, const QFontMetrics& metrics, int room) {
    if (metrics.horizontalAdvance(title) <= room) return title;
    int best = -1, bestWidth = 0;
    for (int at = title.indexOf(QLatin1Char(' ')); at >= 0; at = title.indexOf(QLatin1Char(' '), at + 1)) {
        // The wider of the two lines counts. If the first space gives lines of 30 and 90 pixels
        // and the second 60 and 55, w is 90 and then 60, so the second wins. On a tie the earlier
        // space stays.
        const int w = std::max(metrics.horizontalAdvance(title.left(at)), metrics.horizontalAdvance(title.mid(at + 1)));
        if (best < 0 || w < bestWidth) {
            best = at;
            bestWidth = w;
        }
    }
    if (best < 0) return metrics.elidedText(title, Qt::ElideRight, room);
    return metrics.elidedText(title.left(best), Qt::ElideRight, room) + QLatin1Char('\n') +
           metrics.elidedText(title.mid(best + 1), Qt::ElideRight, room);
}

QString TTreeHeader::ShownTitle(int logical) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logical);
    return option.text;
}

QSize TTreeHeader::sectionSizeFromContents(int logical) const {
    QSize size = QHeaderView::sectionSizeFromContents(logical);
    size.setHeight(std::max(size.height(), fontMetrics().lineSpacing() * 2 + 8));
    return size;
}

void TTreeHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const {
    QHeaderView::initStyleOptionForIndex(option, logical);
    // A title wider than its column wraps into two lines at the space that
    // keeps both shortest ("Размер" / "индексов"); only a line that still
    // does not fit ends in an ellipsis. The hint shows the title whole.
    QStyleOptionHeader probe = *option;
    probe.rect = QRect(0, 0, sectionSize(logical), height());
    int room = style()->subElementRect(QStyle::SE_HeaderLabel, &probe, this).width();
    if (isSortIndicatorShown() && sortIndicatorSection() == logical)
        room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this);
    room = std::max(room, 0);
    option->text = WrapTitle(option->text, option->fontMetrics, room);
    // The mark points the way the values run: down for descending.
    if (option->sortIndicator != QStyleOptionHeader::None)
        option->sortIndicator =
            sortIndicatorOrder() == Qt::DescendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
}

// x is in viewport coordinates. With a grip margin of 4 and a column from 100 to 180, the pixels
// 100 to 104 and 176 to 179 count as grip; past the last column only those within the margin do.
bool TTreeHeader::OnResizeGrip(int x) const {
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int logical = logicalIndexAt(x);
    if (logical < 0) return x <= length() - offset() + grip;
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    return x - left <= grip || right - x <= grip;
}

bool TTreeHeader::BeyondLastColumn(int x) const { return logicalIndexAt(x) < 0 && !OnResizeGrip(x); }

void TTreeHeader::mousePressEvent(QMouseEvent* e) {
    pressedNoColumn_ = false;
    const int x = e->position().toPoint().x();
    if (e->button() == Qt::LeftButton && !OnResizeGrip(x)) {
        const int logical = logicalIndexAt(x);
        if (logical < 0 || !ColumnOptions(logical).Clickable) {
            // Neither the platform's press state nor its own sort-mark flip:
            // the click is reported as a click on no column.
            pressedNoColumn_ = true;
            e->accept();
            return;
        }
        // Movability is a setting of the whole header, so it is switched off before the base class
        // sees the press and on again after it has handled the release.
        if (!ColumnOptions(logical).Draggable && sectionsMovable()) {
            setSectionsMovable(false);
            restoreMovable_ = true;
        }
    }
    QHeaderView::mousePressEvent(e);
}

void TTreeHeader::mouseReleaseEvent(QMouseEvent* e) {
    if (pressedNoColumn_) {
        pressedNoColumn_ = false;
        const int x = e->position().toPoint().x();
        const int logical = logicalIndexAt(x);
        // The release must fall on no clickable column too; a press dragged onto a clickable one
        // or a grip reports nothing.
        if (e->button() == Qt::LeftButton && !OnResizeGrip(x) && (logical < 0 || !ColumnOptions(logical).Clickable))
            emit ColumnClicked(Qt::LeftButton, -1);
        e->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(e);
    if (restoreMovable_) {
        restoreMovable_ = false;
        setSectionsMovable(true);
    }
}

void TTreeHeader::OnSectionClicked(int logical) {
    // The press handler lets grip zones through even on unclickable columns, so the option is
    // checked again.
    emit ColumnClicked(Qt::LeftButton, ColumnOptions(logical).Clickable ? logical : -1);
}

} // namespace morvane
