/*
 * A search field that hides the tree's rows as the user types. Each text change goes to SetNeedle,
 * which saves the open groups when a filter starts and then has Apply walk the model, hide rows,
 * open groups and count hits. Emptying the field takes the same path and restores the saved
 * groups. Saved and matched rows are kept as node addresses, so they hold through a sort but not
 * beyond the life of the tree.
 */
#include "ui/TreeFilter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <functional>

#include "analysis/FormatNumber.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"
#include "render/SizeText.h"

namespace morvane {

bool RowMatchesFilter(const TRowRecord& row, const QString& needle) {
    if (needle.isEmpty()) return true;
    // The texts are compared without thousands separators and regardless of case, so "ref" finds
    // _Reference10.
    for (int column : {colTable, colObject, colPurpose})
        if (QString::fromStdString(CellText(row, column, false)).contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

TTreeFilter::TTreeFilter(QTreeView& tree, TRowModel& model, QWidget* parent)
    : QWidget(parent), tree_(tree), model_(model) {
    setObjectName(QStringLiteral("treeFilter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(8);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("filterEdit"));
    field_->setPlaceholderText(QStringLiteral("Найти таблицу, объект или назначение (Ctrl+F)"));
    field_->setClearButtonEnabled(true);
    field_->setMaximumWidth(420);
    field_->setMinimumWidth(160);
    field_->installEventFilter(this);
    tree_.installEventFilter(this); // Esc in the tree clears the filter too
    row->addWidget(field_, 1);
    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("foundLabel"));
    row->addWidget(found_, 1);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) { SetNeedle(t); });
}

QString TTreeFilter::Text() const { return field_->text(); }

void TTreeFilter::Focus() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void TTreeFilter::Clear() { field_->clear(); }

bool TTreeFilter::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == field_ || watched == &tree_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !field_->text().isEmpty()) {
        Clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TTreeFilter::SetNeedle(const QString& text) {
    const QString needle = text.trimmed();
    // Spaces at the ends do not count: typing a blank after "abc" changes nothing and skips the
    // walk.
    if (needle == needle_) return;
    // Saved only on the step from no filter to some filter. Going from "a" to "ab" must not save
    // again, as the groups open by then are the filter's doing.
    if (needle_.isEmpty() && !needle.isEmpty()) {
        // The groups the user had open come back when the filter goes.
        expandedBefore_.clear();
        std::function<void(const QModelIndex&)> save = [&](const QModelIndex& parent) {
            for (int r = 0; r < model_.rowCount(parent); ++r) {
                const QModelIndex i = model_.index(r, 0, parent);
                if (!model_.hasChildren(i)) continue;
                if (tree_.isExpanded(i)) expandedBefore_.insert(model_.NodeOf(i));
                save(i);
            }
        };
        save({});
        // Tells Apply that there is a state to restore; without it, a run with no filter leaves
        // the groups as they are.
        saved_ = true;
    }
    needle_ = needle;
    Apply();
}

bool TTreeFilter::Matches(const TRowNode* node) const { return !Active() || (node && matched_.count(node)); }

// With a group holding a matching table of 10 bytes and another that does not match, the group
// stays and opens, the second table is hidden, and the label counts one table of 10 bytes.
void TTreeFilter::Apply() {
    matched_.clear();
    uint64_t tables = 0, bytes = 0;
    // A row stays when it matches or a row below it does; a group with a
    // matching row below it opens.
    std::function<bool(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        bool any = false;
        for (int r = 0; r < model_.rowCount(parent); ++r) {
            const QModelIndex i = model_.index(r, 0, parent);
            const TRowNode* node = model_.NodeOf(i);
            const bool self = node && RowMatchesFilter(node->Row, needle_);
            // The children are visited even when the row itself matches, because the visit also
            // sets which of them are hidden.
            const bool below = model_.hasChildren(i) && visit(i);
            const bool shown = self || below;
            tree_.setRowHidden(r, parent, !shown);
            if (!shown) continue;
            any = true;
            matched_.insert(node);
            // Only childless rows that match themselves are counted; adding their groups would
            // count the same bytes twice.
            if (self && !model_.hasChildren(i)) {
                ++tables;
                bytes += node->Row.TotalSize;
            }
            // A group matched by its own name alone is not opened, since all its children are
            // hidden.
            if (!needle_.isEmpty() && below)
                tree_.expand(i);
            else if (needle_.isEmpty() && saved_ && model_.hasChildren(i))
                tree_.setExpanded(i, expandedBefore_.contains(node));
        }
        return any;
    };
    visit({});
    // An empty needle matches every row, so the walk has just shown them all and restored the
    // groups; what it gathered is dropped.
    if (needle_.isEmpty()) {
        saved_ = false;
        matched_.clear();
        found_->clear();
    } else if (tables == 0) {
        found_->setText(QStringLiteral("Ничего не найдено"));
    } else {
        found_->setText(QStringLiteral("Найдено таблиц: %1, всего %2 (%3 байт)")
                            .arg(tables)
                            .arg(QString::fromStdString(FormatBinarySize(bytes)),
                                 QString::fromStdString(FormatNumber(bytes, true))));
    }
    // Hiding rows shifts the others, so the current row is brought back into view.
    if (const QModelIndex current = tree_.currentIndex(); current.isValid() && Active()) tree_.scrollTo(current);
    // Sent last, so that listeners calling Matches see the finished set.
    emit FilterChanged();
}

} // namespace morvane
