// The result tree's state kept across a run (open groups, selection, the
// current row) told apart for a group row and its own table's row, which
// carry the same table name: each is put back where it was, never on the
// other.
#include <QTreeView>
#include <QtTest>

#include "ui/RowModel.h"
#include "analysis/Rows.h"
#include "ui/TreeState.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// A document labelled with its own table, with a tabular section, and a
// table of no object; built anew for every view, as a new run builds it.
void Fill(TRowTree& tree) {
    tree.AddTableRow(Row("_Document12", "Документ.Заказ", 100), {});
    tree.AddTableRow(Row("_Document12_VT30", "Документ.Заказ.Товары", 50), "Документ.Заказ");
    tree.AddTableRow(Row("CONFIG", "", 10), {});
}

struct TShown {
    TRowTree tree;
    TRowModel model{ColumnCount};
    QTreeView view;
    TShown() {
        Fill(tree);
        model.SetTree(&tree);
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    QModelIndex Group() const { return model.index(0, 0); }
    // The group's row of its own table (the label's table).
    QModelIndex OwnTable() const {
        for (int r = 0; r < model.rowCount(Group()); ++r)
            if (model.index(r, 0, Group()).data().toString() == QStringLiteral("_Document12"))
                return model.index(r, 0, Group());
        return {};
    }
};

} // namespace

class TreeStateTest : public QObject {
    Q_OBJECT
private slots:
    void groupAndItsOwnTableAreKeptApart() {
        struct Case {
            const char* what;
            bool expand;
            bool pickGroup; // else the group's own table
        };
        const Case cases[] = {
            {"the own table picked in an open group", true, false},
            {"the group picked, open", true, true},
            {"the group picked, closed", false, true},
        };
        for (const Case& c : cases) {
            TShown before;
            QCOMPARE(before.Group().data().toString(), QStringLiteral("_Document12"));
            QVERIFY(before.OwnTable().isValid());
            if (c.expand) before.view.expand(before.Group());
            const QModelIndex picked = c.pickGroup ? before.Group() : before.OwnTable();
            before.view.selectionModel()->setCurrentIndex(picked, QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
            const TTreeState state = SaveTreeState(before.view, before.model);

            TShown after;
            RestoreTreeState(after.view, after.model, state);
            const QModelIndex want = c.pickGroup ? after.Group() : after.OwnTable();
            const QModelIndex other = c.pickGroup ? after.OwnTable() : after.Group();
            QVERIFY2(after.view.selectionModel()->isRowSelected(want.row(), want.parent()), c.what);
            QVERIFY2(!after.view.selectionModel()->isRowSelected(other.row(), other.parent()), c.what);
            QCOMPARE(after.view.selectionModel()->selectedRows().size(), 1);
            QCOMPARE(after.view.selectionModel()->currentIndex().siblingAtColumn(0), want);
            QCOMPARE(after.view.isExpanded(after.Group()), c.expand);
        }
    }
};

QTEST_MAIN(TreeStateTest)
#include "TreeStateTest.moc"
