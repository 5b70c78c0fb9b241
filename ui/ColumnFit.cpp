/*
 * Shares the tree's unused width among chosen columns and takes it back when the view resizes. The
 * extra given to a column is kept apart from its base width, so Fit can first undo its last result
 * and then share out anew, without widths creeping up from call to call.
 */
#include "ui/ColumnFit.h"

#include <QEvent>
#include <QScrollBar>

#include "ui/ResultTree.h"
#include "ui/TreeHeader.h"

namespace morvane {

TColumnFit::TColumnFit(TResultTree& tree, std::vector<int> columns, std::vector<int> maxWidths)
    : QObject(&tree), tree_(tree), columns_(std::move(columns)), max_(std::move(maxWidths)),
      extra_(columns_.size(), 0) {
    tree_.viewport()->installEventFilter(this);
    // Fit's own resizes arrive here too; without the fitting_ check they would wipe the extras it
    // is handing out.
    connect(tree_.Header(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        if (fitting_) return;
        // Dragged by the user: the new width is the column's own.
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i] == logical) extra_[i] = 0;
    });
    connect(tree_.Header(), &QHeaderView::sectionCountChanged, this, [this] { Fit(); });
    // The model must be set on the tree by now for its resets to be noticed. A reset just marks
    // the text widths as stale; the next Fit measures them.
    if (QAbstractItemModel* m = tree_.model())
        connect(m, &QAbstractItemModel::modelReset, this, [this] { measured_ = false; });
}

int TColumnFit::ExtraOf(int column) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == column) return extra_[i];
    return 0;
}

bool TColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_.viewport() && event->type() == QEvent::Resize) Fit();
    return QObject::eventFilter(watched, event);
}

void TColumnFit::Fit() {
    TTreeHeader* h = tree_.Header();
    if (fitting_ || h->count() == 0) return;
    fitting_ = true;
    // Back to the base widths, then the spare shared out.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (extra_[i] > 0 && columns_[i] < h->count()) {
            h->resizeSection(columns_[i], h->sectionSize(columns_[i]) - extra_[i]);
            extra_[i] = 0;
        }
    if (!measured_) {
        content_.clear();
        for (int c : columns_) content_.push_back(c < h->count() ? tree_.ContentWidth(c) : 0);
        measured_ = true;
    }
    int spare = tree_.viewport()->width() - h->length();
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] < h->count() && !h->isSectionHidden(columns_[i])) open.push_back(i);
    while (spare > 0 && !open.empty()) {
        // At least 1 pixel: with 2 left for 3 columns the share would be 0 and the loop would not
        // end. Example: 100 spare, columns lacking 20 and 200. The share is 50, they get 20 and
        // 50, and the second takes the last 30 in the next round.
        const int share = std::max(1, spare / int(open.size()));
        std::vector<std::size_t> still;
        for (std::size_t i : open) {
            const int c = columns_[i], now = h->sectionSize(c);
            const int cap = max_[i] > 0 ? std::min(max_[i], content_[i]) : content_[i];
            // A column already wider than its cap gets 0, not a negative amount that would shrink
            // it.
            const int give = std::min({share, spare, std::max(0, cap - now)});
            if (give > 0) {
                h->resizeSection(c, now + give);
                extra_[i] += give;
                spare -= give;
            }
            if (now + give < cap) still.push_back(i);
            if (spare <= 0) break;
        }
        open = std::move(still);
    }
    fitting_ = false;
}

} // namespace morvane
