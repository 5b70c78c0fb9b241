/*
 * Turns the window's current analysis into advice, shows it as a heading, a short list and a
 * details text, and leads from an entry to its tables in the result tree. The window's
 * ResultsShown signal runs Fill, which stores the advice in advice_; the details, the exports and
 * SelectTables read it from there. A list row number doubles as an index into
 * advice_.Result.Entries, so the list and that vector must change together.
 */
#include "ui/advice/AdvicePanel.h"

#include <QBoxLayout>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <unordered_set>

#include "lowlevel/AsciiCase.h"
#include "ui/BreakdownPanel.h"
#include "analysis/FormatNumber.h"
#include "ui/MainWindow.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "render/SizeText.h"
#include "ui/TreeExport.h"

namespace morvane {

// The window must already have its breakdown panel, that panel's parent and the tree, as the
// constructor uses them without a check.
TAdvicePanel::TAdvicePanel(MainWindow& window) : QWidget(window.BreakdownPanel()->parentWidget()), window_(window) {
    setObjectName(QStringLiteral("advicePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(2);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("adviceHeading"));
    layout->addWidget(heading_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("adviceList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A few lines tall: the tree keeps the room.
    list_->setMaximumHeight(list_->fontMetrics().height() * 3 + 10);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    layout->addWidget(list_);
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("adviceText"));
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(details_);
    hide();
    // Inserting at the breakdown panel's own index pushes that panel one place down: from index 1
    // to 2, with this one at 1.
    if (auto* box = qobject_cast<QBoxLayout*>(parentWidget()->layout()))
        box->insertWidget(box->indexOf(window.BreakdownPanel()), this);
    // Clearing the list reports row -1, which empties the details.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        details_->setText(row >= 0 && std::size_t(row) < advice_.Result.Entries.size()
                              ? QString::fromStdString(advice_.Result.Entries[row].Text)
                              : QString());
    });
    // Bound to the click, not to the current row, so that Fill choosing row 0 leaves the tree's
    // selection alone.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { SelectTables(list_->row(item)); });
    connect(&window, &MainWindow::ResultsShown, this, [this] { Fill(); });
    // A failed run keeps the analysis shown, and so the advice about it.
    // Shown with the tree only (the page map takes its place).
    window.Tree()->installEventFilter(this);
}

bool TAdvicePanel::eventFilter(QObject* watched, QEvent* event) {
    // The heading is empty until the first Fill, which keeps a panel without advice hidden when
    // the tree appears.
    if (watched == window_.Tree() && (event->type() == QEvent::Hide || event->type() == QEvent::Show))
        setVisible(event->type() == QEvent::Show && !heading_->text().isEmpty());
    return QWidget::eventFilter(watched, event);
}

QString TAdvicePanel::ReclaimText() const { return QString::fromStdString(ReclaimLine(advice_.Reclaimable)); }

void TAdvicePanel::AddToExport(TTreeExportSettings& settings) const {
    // The caller sets its summary beforehand: it is moved out, extended and put back.
    settings.Summary = WithReclaimLine(advice_.Reclaimable, std::move(settings.Summary));
    settings.NotesHeading = kAdviceHeading;
    settings.Notes = AdviceNotes(advice_, window_.TreeModel()->SeparateThousands());
}

void TAdvicePanel::Fill() {
    advice_ = AdviseOn(window_.Analysis());
    const QString reclaim = ReclaimText();
    heading_->setText(QStringLiteral("<b>") + QString::fromUtf8(kAdviceHeading.data(), int(kAdviceHeading.size())) +
                      QStringLiteral("</b>") + (reclaim.isEmpty() ? QString() : QStringLiteral(" — ") + reclaim));
    list_->clear();
    for (const TAdvice& a : advice_.Result.Entries) {
        // Passing list_ as the parent appends the item and gives the list its ownership, so rows
        // follow the order of Entries.
        auto* item = new QListWidgetItem(QString::fromStdString(a.Title + ": " + FormatBinarySize(a.Bytes)), list_);
        item->setToolTip(QString::fromStdString(a.Text));
    }
    // With no entries no row can become current, so the details are written directly; otherwise
    // setCurrentRow fills them through the signal.
    if (advice_.Result.Entries.empty()) {
        std::string text = "Причин роста, которые проверяет программа, не найдено.";
        if (const std::string unchecked = UncheckedText(advice_.Result); !unchecked.empty()) text += " " + unchecked;
        details_->setText(QString::fromStdString(text));
    } else {
        list_->setCurrentRow(0);
    }
    list_->setVisible(!advice_.Result.Entries.empty());
    // isHidden tells whether the tree itself was hidden, so this also works before the window is
    // on screen.
    setVisible(!window_.Tree()->isHidden());
}

void TAdvicePanel::Clear() {
    advice_ = {};
    heading_->clear();
    list_->clear();
    details_->clear();
    hide();
}

void TAdvicePanel::SelectTables(int entry) {
    if (entry < 0 || std::size_t(entry) >= advice_.Result.Entries.size()) return;
    const TRowModel& model = *window_.TreeModel();
    if (!model.Tree()) return;
    std::unordered_set<std::string> names;
    // Both sides are upper-cased, so "_Document12" matches "_DOCUMENT12".
    for (const auto& t : advice_.Result.Entries[entry].Tables) names.insert(AsciiUpper(t));
    QTreeView& tree = *window_.Tree();
    QItemSelection selection;
    QModelIndex first;
    model.Tree()->ForEach([&](const TRowNode& node, int) {
        if (node.Row.IsGroup || !names.count(AsciiUpper(node.Row.TableName))) return;
        const QModelIndex index = model.IndexOf(&node);
        if (!index.isValid()) return;
        // Ancestors are opened, or the selected row could stay inside a collapsed group.
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) tree.expand(p);
        selection.select(index, index);
        if (!first.isValid()) first = index;
    });
    if (!first.isValid()) return;
    // NoUpdate moves the current row without touching the selection; the next call then replaces
    // the selection in one step, over whole rows.
    tree.selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    tree.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree.scrollTo(first);
}

} // namespace morvane
