/*
 * Puts a fields pane under the result tree in a vertical splitter and keeps it on the table of the
 * tree's current row.
 */
#include "ui/fields/FieldsPaneHookup.h"

#include <QItemSelectionModel>
#include <QSplitter>

#include "ui/fields/FieldsPane.h"
#include "ui/MainWindow.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"

namespace morvane {

QWidget* AttachFieldsPane(MainWindow& window, QWidget* parent, TFieldsPane*& pane) {
    auto* split = new QSplitter(Qt::Vertical, parent);
    split->setObjectName(QStringLiteral("treeFieldsSplitter"));
    split->setChildrenCollapsible(false);
    window.Tree()->setParent(split);
    split->addWidget(window.Tree());
    pane = MakeFieldsPane(window, split);
    split->addWidget(pane);
    // Indexes follow the order of adding: 0 is the tree, 1 the pane.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    return split;
}

TFieldsPane* MakeFieldsPane(MainWindow& window, QWidget* parent) {
    auto* p = new TFieldsPane(parent);
    MainWindow* f = &window;
    // The tree needs its model set by now, since the connection is to the selection model it has
    // at this moment. With p as context, the connection ends when the pane is destroyed.
    QObject::connect(window.Tree()->selectionModel(), &QItemSelectionModel::currentChanged, p,
                     [f, p](const QModelIndex& current) {
                         const TRowNode* node = f->TreeModel()->NodeOf(current);
                         // No node for the current index gives table -1.
                         p->ShowTable(&f->Analysis(), node ? node->Row.TableIndex : -1);
                     });
    return p;
}

} // namespace morvane
