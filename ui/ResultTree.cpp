/*
 * Paints the result rows in layers on top of what QTreeView does itself. For a row the view calls
 * drawRow, whose base version has drawBranches fill the indent area and the delegate draw the
 * cells. The horizontal grid line goes over that, and paintEvent adds the vertical lines once the
 * rows are done. The delegate takes the share column's bar from the model's kShareRole value.
 * ContentWidth paints nothing: it measures a column over the whole model with the view's own
 * delegate and font.
 */
#include "ui/ResultTree.h"

#include <cmath>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>
#include <functional>

#include "ui/RowModel.h"
#include "analysis/Rows.h"
#include "ui/TreeHeader.h"

namespace morvane {

namespace {
const QColor kGridLine{214, 219, 229};
const QColor kTreeLine{150, 150, 150};
const QColor kButtonFrame{128, 128, 128};
const QColor kShareBar{120, 160, 230, 110};
} // namespace

// Rows a little taller than the text, so letters that reach below the
// baseline (the underscore of _Reference10) are never cut.
class TResultTree::TRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A font 15 pixels high gives rows of at least 22; a taller hint from the base class wins.
        s.setHeight(std::max(s.height(), option.fontMetrics.height() + 7));
        return s;
    }
    // "% файла": a bar as long as the share of the cell's width, under the number.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != colShare) return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text emptied, the style paints only the background, selection and focus, so the
        // bar can go between them and the number.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // Clamped so that a share outside 0 to 100 cannot push the bar out of the cell.
        const double share = std::clamp(index.data(kShareRole).toDouble(), 0.0, 100.0);
        const QRect area = opt.rect.adjusted(2, 3, -3, -3);
        if (share > 0) {
            // A cell 85 pixels wide leaves an area of 80, so a share of 25 gives a bar of 20. A
            // share of 0.4 rounds to 0 pixels and is raised to 1, so a small but nonzero share
            // still shows.
            const int width = std::max(1, int(std::lround(area.width() * share / 100.0)));
            painter->fillRect(QRect(area.left(), area.top(), width, area.height()), kShareBar);
        }
        painter->save();
        // The number is drawn by hand here, so the switch to the highlighted text colour on
        // selected rows has to be made by hand too.
        painter->setPen(
            opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(opt.rect.adjusted(4, 0, -5, 0), int(opt.displayAlignment), text);
        painter->restore();
    }
};

TResultTree::TResultTree(QWidget* parent) : QTreeView(parent), header_(new TTreeHeader(this)) {
    setHeader(header_);
    // The view's own sorting stays off (the window sorts on its own rules);
    // the header keeps its clicks, marks and a movable tree column.
    header_->setSectionsClickable(true);
    header_->setSortIndicatorShown(true);
    header_->setFirstSectionMovable(true);
    header_->setTextElideMode(Qt::ElideRight);
    setItemDelegate(new TRowDelegate(this));
    // The view takes one height for all rows instead of asking for each, so rows must not differ
    // in height.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAlternatingRowColors(false);
    setIndentation(18);
    setAnimated(false);
    setMouseTracking(true);
    setTextElideMode(Qt::ElideRight);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
}

// Walks the model rather than the visible rows, which is why collapsed groups count. An empty or
// absent model gives 0.
int TResultTree::ContentWidth(int column) const {
    const QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0) return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The delegate's padding, measured once on the first cell; each cell then
    // costs one text measurement (tens of thousands of rows stay quick).
    const QModelIndex first = m->index(0, column);
    const QFontMetrics& fm = option.fontMetrics;
    const int padding =
        itemDelegateForIndex(first)->sizeHint(option, first).width() - fm.horizontalAdvance(first.data().toString());
    // The indent belongs to the column shown first, which need not be logical column 0 once the
    // user has dragged sections.
    const bool treeColumn = header_->visualIndex(column) == 0;
    int widest = 0;
    const std::function<void(const QModelIndex&, int)> visit = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            int w = fm.horizontalAdvance(m->index(r, column, parent).data().toString());
            // With an indentation of 18 and a decorated root, a top row gains 18 pixels and its
            // child 36.
            if (treeColumn) w += (depth + (rootIsDecorated() ? 1 : 0)) * indentation();
            widest = std::max(widest, w);
            // Children hang under column 0 only, so the descent uses that column whatever column
            // is being measured.
            const QModelIndex row = m->index(r, 0, parent);
            if (m->hasChildren(row)) visit(row, depth + 1);
        }
    };
    visit({}, 0);
    // Room for the focus frame and the grid line at the right.
    return widest + padding + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2;
}

void TResultTree::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        emit CopyRequested();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TResultTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    painter->save();
    painter->setPen(kGridLine);
    // The right edge of the last section in viewport coordinates: a header 900 long scrolled by
    // 200 ends the line at 700.
    const int right = header()->length() - header()->offset();
    painter->drawLine(option.rect.left(), option.rect.bottom(), right, option.rect.bottom());
    painter->restore();
}

// The base version is not called, so the background, the tree lines and the button of the indent
// area all come from here.
void TResultTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    // The background is read from column 0 of the row, so the indent area matches that cell.
    const QVariant bg = index.siblingAtColumn(0).data(Qt::BackgroundRole);
    if (selected)
        painter->fillRect(rect,
                          palette().brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    else if (bg.canConvert<QColor>())
        painter->fillRect(rect, bg.value<QColor>());

    const int step = indentation();
    if (step <= 0 || rect.width() <= 0) return;
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
    const int levels = depth + (rootIsDecorated() ? 1 : 0);
    const int midY = rect.top() + rect.height() / 2;
    const QAbstractItemModel* m = index.model();

    painter->save();
    QPen dotted(selected ? palette().color(QPalette::HighlightedText) : kTreeLine, 1, Qt::DotLine);
    painter->setPen(dotted);
    // Level k's column starts at rect.right() + 1 - (levels - k) * step.
    QModelIndex at = index;
    // Goes from the row's own level outwards, with "at" moving to the parent in step. With a step
    // of 18, two levels and rect.right() at 35, the row's own line is at x = 27 and its parent's
    // at x = 9.
    for (int k = levels - 1; k >= 0; --k) {
        const int x = rect.right() + 1 - (levels - k) * step + step / 2;
        const bool hasNext = at.isValid() && at.row() + 1 < m->rowCount(at.parent());
        // The row's own level gets the elbow: the vertical part stops at mid-height for a last
        // sibling and otherwise runs on to the next one. Outer levels get a line only where that
        // ancestor has a later sibling.
        if (k == levels - 1) {
            painter->drawLine(x, rect.top(), x, hasNext ? rect.bottom() : midY);
            painter->drawLine(x, midY, x + step / 2, midY);
        } else if (hasNext) {
            painter->drawLine(x, rect.top(), x, rect.bottom());
        }
        at = at.parent();
    }
    // Drawn after the lines so that the white box covers them. The horizontal stroke alone means
    // open; the vertical one makes it a plus.
    if (m->hasChildren(index)) {
        const int x = rect.right() + 1 - step + step / 2;
        const QRect box(x - 4, midY - 4, 8, 8);
        painter->setPen(QPen(kButtonFrame, 1));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        painter->setPen(QPen(Qt::black, 1));
        painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
        if (!isExpanded(index)) painter->drawLine(x, box.top() + 2, x, box.bottom() - 2);
    }
    painter->restore();
}

// The rows are painted first, as the lines would otherwise vanish under the cell backgrounds.
// Running to the viewport's height, they also continue below the last row.
void TResultTree::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(kGridLine);
    const int height = viewport()->height();
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (header()->isSectionHidden(logical)) continue;
        // The last pixel of the section: one starting at 100 and 50 wide gets its line at 149.
        const int x = header()->sectionViewportPosition(logical) + header()->sectionSize(logical) - 1;
        if (x >= 0 && x < viewport()->width()) painter.drawLine(x, 0, x, height);
    }
}

} // namespace morvane
