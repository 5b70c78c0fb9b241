/*
 * Couples the tree's current row to the page map and the fields pane. A change of current row runs
 * through CurrentRowShown, which hands the row's tables to the map; a table picked in the map runs
 * the other way through SelectTable, which sets the tree's current row and so comes back into
 * CurrentRowShown. The flag fromMap_ marks that round trip so that the map does not scroll under
 * the user. The tree must already have its model when a TViewLinks is built, since the selection
 * model is connected once, in the constructor.
 */
#include "ui/ViewLinks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <algorithm>

#include "ui/fields/FieldsPane.h"
#include "ui/MainWindow.h"
#include "ui/MapPanel.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"

namespace morvane {

namespace {

// Walks the row and everything below it depth first. A negative index means the row has no table,
// and the search in out drops repeats while keeping first-seen order: a group with -1 over
// children 4, 7 and 4 gives {4, 7}.
void CollectTables(const TRowNode& row, std::vector<int>& out) {
    if (row.Row.TableIndex >= 0 && std::find(out.begin(), out.end(), row.Row.TableIndex) == out.end())
        out.push_back(row.Row.TableIndex);
    for (const auto& c : row.Children) CollectTables(*c, out);
}

// Searches children before the row itself, so when a group and a row below it both carry index 5,
// the lower row is returned. The group is the answer only if nothing beneath it matches; nullptr
// means no row has the table.
const TRowNode* FindTableRow(const std::vector<std::unique_ptr<TRowNode>>& rows, int table) {
    // A table's own row (not a group that was made from it) is the one wanted.
    for (const auto& r : rows) {
        if (const TRowNode* below = FindTableRow(r->Children, table)) return below;
        if (r->Row.TableIndex == table) return r.get();
    }
    return nullptr;
}

QString Qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

std::vector<int> TablesOfRow(const TRowNode& row) {
    std::vector<int> out;
    CollectTables(row, out);
    return out;
}

// Table T1 of object Goods becomes "T1 (Goods)", and without an object just "T1". A group shows
// its object name, or its table name when that is empty.
QString RowCaption(const TRowNode& row) {
    if (row.Row.IsGroup) return Qs(row.Row.ObjectName.empty() ? row.Row.TableName : row.Row.ObjectName);
    if (row.Row.ObjectName.empty()) return Qs(row.Row.TableName);
    return Qs(row.Row.TableName + " (" + row.Row.ObjectName + ")");
}

QString RowName(const TRowNode& row) {
    return Qs(row.Row.IsGroup && !row.Row.ObjectName.empty() ? row.Row.ObjectName : row.Row.TableName);
}

// The window becomes the parent of this object and the tree the parent of the actions, so neither
// is deleted by hand.
TViewLinks::TViewLinks(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("ViewLinks"));
    TResultTree* tree = window.Tree();
    auto* separator = new QAction(tree);
    separator->setSeparator(true);
    tree->addAction(separator);
    ShowFieldsAction = new QAction(QStringLiteral("Показать &поля"), tree);
    ShowFieldsAction->setObjectName(QStringLiteral("showFieldsAction"));
    ShowOnMapAction = new QAction(QStringLiteral("Показать на &карте страниц"), tree);
    ShowOnMapAction->setObjectName(QStringLiteral("showOnMapAction"));
    CopyNameAction = new QAction(QStringLiteral("Копировать &имя"), tree);
    CopyNameAction->setObjectName(QStringLiteral("copyNameAction"));
    for (QAction* a : {ShowFieldsAction, ShowOnMapAction, CopyNameAction}) tree->addAction(a);
    // Actions for a pane the window lacks are hidden, not left out, so the three public pointers
    // are set in either case.
    ShowFieldsAction->setVisible(window.FieldsPane() != nullptr);
    ShowOnMapAction->setVisible(window.MapPanel() != nullptr);
    connect(ShowFieldsAction, &QAction::triggered, this, [this] { window_.RunCommand([this] { ShowFields(); }); });
    connect(ShowOnMapAction, &QAction::triggered, this, [this] { window_.RunCommand([this] { ShowOnMap(); }); });
    connect(CopyNameAction, &QAction::triggered, this, [this] { window_.RunCommand([this] { CopyName(); }); });

    // fromMap_ is read when the signal arrives, not when the connection is made.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CurrentRowShown(current, !fromMap_); });
    if (TMapPanel* map = window.MapPanel()) {
        // The manager is fetched anew on each call, so names follow the database currently open.
        // With no manager, or an index outside its table list, the name is empty.
        map->ObjectOf = [this](int table) {
            const T1CDManager* m = window_.Analysis().Manager();
            if (!m || table < 0 || std::size_t(table) >= m->Tables().Count()) return QString();
            return Qs(window_.Analysis().FindObjectName(m->Tables()[std::size_t(table)].Name));
        };
        connect(map, &TMapPanel::MapChanged, this, [this] { CurrentRowShown(window_.Tree()->currentIndex(), true); });
        // The flag works because setCurrentIndex emits currentChanged before it returns, so
        // CurrentRowShown has already run when fromMap_ is cleared.
        connect(map, &TMapPanel::TableChosen, this, [this](int table) {
            fromMap_ = true;
            SelectTable(table);
            fromMap_ = false;
        });
        connect(map, &TMapPanel::TableActivated, this, [this](int table) {
            // Back to the tree, on the table's row.
            if (window_.MapAction()->isChecked()) window_.MapAction()->trigger();
            SelectTable(table);
        });
    }
}

const TRowNode* TViewLinks::CurrentRow() const { return window_.TreeModel()->NodeOf(window_.Tree()->currentIndex()); }

// Without a valid row the map gets an empty list and caption, which clears what was lit for the
// previous row.
void TViewLinks::CurrentRowShown(const QModelIndex& current, bool scroll) {
    TMapPanel* map = window_.MapPanel();
    if (!map) return;
    const TRowNode* row = window_.TreeModel()->NodeOf(current);
    if (!row) {
        map->ShowTables({}, {});
        return;
    }
    // Clicked in the map: the pages light up where they are, the view stays.
    const int keep = map->Grid->verticalScrollBar()->value();
    map->ShowTables(TablesOfRow(*row), RowCaption(*row));
    // The position was saved before ShowTables, as that call can move the scroll bar.
    if (!scroll) map->Grid->verticalScrollBar()->setValue(keep);
}

bool TViewLinks::SelectTable(int table) {
    const TRowTree* rows = window_.TreeModel()->Tree();
    const TRowNode* row = rows ? FindTableRow(rows->Top, table) : nullptr;
    if (!row) return false;
    const QModelIndex index = window_.TreeModel()->IndexOf(row);
    if (!index.isValid()) return false;
    TResultTree* tree = window_.Tree();
    // Opens every ancestor first, since scrollTo can't bring a row into view inside a collapsed
    // parent.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) tree->expand(p);
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
    return true;
}

// Climbs from the pane to the window, so tabs and splitters are handled at whatever depth they
// enclose it. The map is switched off first if it is showing.
void TViewLinks::ShowFields() {
    TFieldsPane* pane = window_.FieldsPane();
    if (!pane) return;
    if (window_.MapAction() && window_.MapAction()->isChecked()) window_.MapAction()->trigger();
    // The pane's tab in front, and its half of the splitter opened when it was dragged shut.
    for (QWidget* w = pane; w && w != &window_; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setCurrentWidget(pane);
        if (auto* split = qobject_cast<QSplitter*>(w->parentWidget())) {
            QList<int> sizes = split->sizes();
            const int i = split->indexOf(w);
            if (i >= 0 && sizes.value(i) == 0) {
                int total = 0;
                for (int s : sizes) total += s;
                // A size of 0 means the part was collapsed; all parts then get an equal share, so
                // {600, 0} becomes {300, 300}. Splitters where the part still has some size keep
                // their layout.
                for (int& s : sizes) s = total / int(sizes.size());
                split->setSizes(sizes);
            }
        }
    }
}

// Triggers the action only when it is unchecked, as triggering it again would close the map. The
// explicit call at the end is needed because the current row has not changed, so no signal would
// light and scroll to its pages.
void TViewLinks::ShowOnMap() {
    QAction* mapAction = window_.MapAction();
    if (!mapAction || !CurrentRow()) return;
    const QModelIndex current = window_.Tree()->currentIndex();
    if (!mapAction->isChecked()) mapAction->trigger();
    CurrentRowShown(current, true);
}

// With no current row the clipboard keeps its contents.
void TViewLinks::CopyName() {
    if (const TRowNode* row = CurrentRow()) QGuiApplication::clipboard()->setText(RowName(*row));
}

} // namespace morvane
