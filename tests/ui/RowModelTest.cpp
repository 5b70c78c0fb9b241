// The result tree's model over hand-made row trees: texts, hints, cell
// backgrounds, formatting switches and sorting.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>

#include "ui/CellColours.h"
#include "tests/ui/ModelDump.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "tests/ui/UiFixtures.h"
#include "analysis/Rows.h"
#include "render/SizeText.h"
#include "ui/collation/TextCollation.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// A document with a tabular section, a catalog whose sizes pass the old
// 32-bit limit, and two tables without an object.
void FillSample(TRowTree& tree) {
    // The numbers after the two names are data, index and blob bytes, record count, deleted count,
    // deleted bytes and record size, as the dump in rowsTextsAndTreeShape shows. This row's total
    // is 1000 + 2000 + 0 = 3 000; its 100 deleted bytes are not part of it.
    tree.AddTableRow(Row("_Document12", "Документ.Заказ", 1000, 2000, 0, 10, 1, 100, 100), {});
    // Naming the owner's object puts this row under it and turns the owner into a group holding a
    // copy of its own row. The group sums both tables, 3 000 + 1 238 067 = 1 241 067 bytes and 10
    // + 30 = 40 records, but shows the owner's record size, 100, unsummed.
    tree.AddTableRow(Row("_Document12_VT30", "Документ.Заказ.Товары", 3000, 500, 1234567, 30, 0, 0, 64),
                     "Документ.Заказ");
    // Data sits exactly on the near-limit threshold and the single index byte lifts the total to 4
    // 000 000 001, so one row covers both sides of the colour rule.
    tree.AddTableRow(Row("_Reference5", "Справочник.Номенклатура", 4'000'000'000ULL, 1, 0, 7, 0, 0, 200), {});
    // The same object added again without an owner also forms a group: data 4 000 000 000 + 5 = 4
    // 000 000 005, records 7 + 1 = 8. In the dump this later row comes before the copy of the
    // first one.
    tree.AddTableRow(Row("_Reference5", "Справочник.Номенклатура", 5, 0, 0, 1, 0, 0, 200), {});
    // CONFIG and PARAMS both have an empty object name, yet they stay separate top rows instead of
    // being joined as one group.
    tree.AddTableRow(Row("CONFIG", "", 21070, 12288, 77824, 70, 7, 2107, 301), {});
    // Blob and deleted sizes are both above the threshold, but just the blob size enters the
    // total. That lets the colour tests tell a tested column from an untested one.
    tree.AddTableRow(Row("PARAMS", "", 0, 0, 6'000'000'000ULL, 0, 2, 5'000'000'000ULL, 301), {});
}

} // namespace

class RowModelTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row, so code that uses the
    // default locale sees Russian whatever the machine is set to.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void rowsTextsAndTreeShape() {
        TRowTree tree;
        FillSample(tree);
        TRowModel model(10);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetTree(&tree);
        const QString expected = QStringLiteral(
            "_Document12 | Документ.Заказ | 1 241 067 | 4 000 | 2 500 | 1 234 567 | 100 | 1 | 40 | 100\n"
            "  _Document12_VT30 | Документ.Заказ.Товары | 1 238 067 | 3 000 | 500 | 1 234 567 | 0 | 0 | 30 | 64\n"
            "  _Document12 | Документ.Заказ | 3 000 | 1 000 | 2 000 | 0 | 100 | 1 | 10 | 100\n"
            "_Reference5 | Справочник.Номенклатура | 4 000 000 006 | 4 000 000 005 | 1 | 0 | 0 | 0 | 8 | 200\n"
            "  _Reference5 | Справочник.Номенклатура | 5 | 5 | 0 | 0 | 0 | 0 | 1 | 200\n"
            "  _Reference5 | Справочник.Номенклатура | 4 000 000 001 | 4 000 000 000 | 1 | 0 | 0 | 0 | 7 | 200\n"
            "CONFIG |  | 111 182 | 21 070 | 12 288 | 77 824 | 2 107 | 7 | 70 | 301\n"
            "PARAMS |  | 6 000 000 000 | 0 | 0 | 6 000 000 000 | 5 000 000 000 | 2 | 0 | 301");
        QCOMPARE(DumpModel(model), expected);

        // Every hint is the cell's text; a size of a kibibyte or more has it
        // in binary units after it, counts and names never.
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < 10; ++c) {
                const QModelIndex i = model.index(r, c);
                const uint64_t v = c >= colTotal ? ColumnValue(model.NodeOf(i)->Row, c) : 0;
                QString want = i.data().toString();
                if (TRowModel::IsSizeColumn(c) && v >= 1024)
                    want += QStringLiteral(" (") + QString::fromStdString(FormatBinarySize(v)) + QLatin1Char(')');
                QCOMPARE(i.data(Qt::ToolTipRole).toString(), want);
            }
        QCOMPARE(model.index(2, colTotal).data(Qt::ToolTipRole).toString(), QStringLiteral("111 182 (108,6 КБ)"));
        QCOMPARE(model.index(2, colDeletedCount).data(Qt::ToolTipRole).toString(), QStringLiteral("7"));
        // Without a node or outside the columns: empty.
        const TRowNode* first = model.NodeOf(model.index(0, 0));
        QVERIFY(first);
        QCOMPARE(model.DisplayText(first, -1), QString());
        QCOMPARE(model.DisplayText(first, 10), QString());
        QCOMPARE(model.DisplayText(nullptr, 2), QString());
        QCOMPARE(model.ToolTipText(first, 2), QStringLiteral("1 241 067 (1,2 МБ)"));
        QCOMPARE(model.ToolTipText(first, 7), QStringLiteral("1"));
        QVERIFY(!model.index(0, 10).isValid());

        model.SetTree(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void separatorsSwitchReformatsEveryNumber() {
        TRowTree tree;
        FillSample(tree);
        TRowModel model(10);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetTree(&tree);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.SetSeparateThousands(false);
        // The top rows and the rows of both groups are reported changed.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(DumpModel(model, {0, 2, 3, 6}), QStringLiteral("_Document12 | 1241067 | 4000 | 100\n"
                                                                "  _Document12_VT30 | 1238067 | 3000 | 0\n"
                                                                "  _Document12 | 3000 | 1000 | 100\n"
                                                                "_Reference5 | 4000000006 | 4000000005 | 0\n"
                                                                "  _Reference5 | 5 | 5 | 0\n"
                                                                "  _Reference5 | 4000000001 | 4000000000 | 0\n"
                                                                "CONFIG | 111182 | 21070 | 2107\n"
                                                                "PARAMS | 6000000000 | 0 | 5000000000"));
        model.SetSeparateThousands(true);
        QCOMPARE(model.index(3, 2).data().toString(), QStringLiteral("6 000 000 000"));
        QCOMPARE(model.index(3, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("6 000 000 000 (5,6 ГБ)"));
    }

    // Rows for backgrounds(), which Qt Test runs once for each. In the sample, top row 0 is the
    // _Document12 group, 1 the _Reference5 group, 2 CONFIG and 3 PARAMS.
    void backgrounds_data() {
        QTest::addColumn<QString>("path"); // row numbers from the top, "/" between levels
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("colour");
        // Groups are yellow in every cell that is not near-limit red.
        QTest::newRow("group name") << "0" << 0 << kGroupYellow;
        // The group's total is 1 241 067, far below the threshold, so the group colour applies to
        // a size column too.
        QTest::newRow("group total") << "0" << 2 << kGroupYellow;
        // A red size cell of a group stays red; its other cells are yellow.
        QTest::newRow("group red total") << "1" << 2 << kNearLimitRed;
        QTest::newRow("group red data") << "1" << 3 << kNearLimitRed;
        QTest::newRow("group index") << "1" << 4 << kGroupYellow;
        // Children striped by their own position, whatever the group's colour.
        QTest::newRow("child 0") << "0/0" << 0 << kRowPaleBlue;
        QTest::newRow("child 1") << "0/1" << 5 << kRowWhite;
        QTest::newRow("child 0 of red group") << "1/0" << 3 << kRowPaleBlue;
        // Exactly 4,000,000,000 is not red; one more is.
        QTest::newRow("threshold") << "1/1" << 3 << kRowWhite;
        // Same row as the case above, one column to the left: the total adds the index byte and
        // becomes 4 000 000 001.
        QTest::newRow("threshold+1") << "1/1" << 2 << kNearLimitRed;
        // Top rows: positions 2 and 3.
        QTest::newRow("top 2") << "2" << 1 << kRowPaleBlue;
        QTest::newRow("top 3") << "3" << 0 << kRowWhite;
        QTest::newRow("top 3 blob") << "3" << 5 << kNearLimitRed;
        QTest::newRow("top 3 total") << "3" << 2 << kNearLimitRed;
        // The deleted size is never tested against the limit.
        QTest::newRow("top 3 deleted") << "3" << 6 << kRowWhite;
    }

    void backgrounds() {
        QFETCH(QString, path);
        QFETCH(int, column);
        QFETCH(QColor, colour);
        TRowTree tree;
        FillSample(tree);
        TRowModel model(10);
        model.SetTree(&tree);
        QModelIndex at;
        const QStringList steps = path.split(QLatin1Char('/'));
        // Children hang from column 0 of their parent, so the tested column is used for the last
        // step alone. "1/0" with column 3 goes to index(1, 0) and from there to index(0, 3).
        for (int i = 0; i < steps.size(); ++i)
            at = model.index(steps[i].toInt(), i + 1 == steps.size() ? column : 0, at);
        QVERIFY(at.isValid());
        QCOMPARE(at.data(Qt::BackgroundRole).value<QColor>(), colour);
    }

    void headerTitlesAndAlignment() {
        TRowModel full(10), plain(8);
        const QStringList titles = {"Таблица",         "Объект 1С",     "Всего",         "Размер данных",
                                    "Размер индексов", "Размер блобов", "Размер удал-х", "Кол-во удал-х",
                                    "Кол-во записей",  "Размер записи"};
        for (int c = 0; c < 10; ++c) QCOMPARE(full.headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(full.columnCount(), 10);
        QCOMPARE(plain.columnCount(), 8);
        // A model made with eight columns has numbers 0 to 7, so asking for 8 gives an empty value
        // instead of the title the full model has there.
        QCOMPARE(plain.headerData(8, Qt::Horizontal), QVariant());
        TRowTree tree;
        FillSample(tree);
        full.SetTree(&tree);
        // The role also carries vertical alignment bits; the mask drops them so that only left or
        // right is compared.
        const auto align = [&](int c) {
            return full.index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(align(0), Qt::AlignLeft);
        QCOMPARE(align(1), Qt::AlignLeft);
        for (int c = 2; c < 10; ++c) QCOMPARE(align(c), Qt::AlignRight);
    }

    void sortsEachSiblingListStablyInBothDirections() {
        TRowTree tree;
        // Equal totals keep their order in both directions.
        tree.AddTableRow(Row("A1", "", 10), {});
        tree.AddTableRow(Row("B", "", 30), {});
        tree.AddTableRow(Row("A2", "", 10), {});
        tree.AddTableRow(Row("G", "Группа", 1), {});
        tree.AddTableRow(Row("G_VT1", "Группа.Т", 50), "Группа");
        tree.AddTableRow(Row("C", "", 5'000'000'000ULL), {});
        TRowModel model(10);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetTree(&tree);
        const auto top = [&] {
            QStringList names;
            for (int r = 0; r < model.rowCount(); ++r) names << model.index(r, 0).data().toString();
            return names.join(' ');
        };
        model.SortBy(colData, false);
        QCOMPARE(top(), QStringLiteral("A1 A2 B G C"));
        model.SortBy(colData, true);
        QCOMPARE(top(), QStringLiteral("C G B A1 A2"));
        // The group's rows sorted among themselves: table 50, copy 1.
        const QModelIndex g = model.index(1, 0);
        QCOMPARE(model.index(0, 0, g).data().toString(), QStringLiteral("G_VT1"));
        model.SortBy(colData, false);
        QCOMPARE(model.index(0, 0, model.index(3, 0)).data().toString(), QStringLiteral("G"));
        // Outside the columns: nothing moves.
        model.SortBy(-1, true);
        QCOMPARE(top(), QStringLiteral("A1 A2 B G C"));
    }

    // The model orders its rows as the core's sort does with the locale's
    // collation: for every column and both directions, the tree sorted
    // through the model reads as the same rows sorted by TRowTree::Sort.
    void sortsAsTheCoreSortsEveryColumn() {
        const auto build = [](TRowTree& tree) {
            FillSample(tree);
            for (const char* n : {"Год", "вид", "Банк", "банк", "Ась"}) tree.AddTableRow(Row(n, n, 7), {});
        };
        TRowTree viaModel, viaCore;
        build(viaModel);
        build(viaCore);
        TRowModel model(10), reference(10);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetTree(&viaModel);
        for (int column = 0; column < 10; ++column)
            for (bool descending : {false, true}) {
                model.SortBy(column, descending);
                viaCore.Sort(column, descending, LocaleTextCompare());
                reference.SetTree(&viaCore);
                QCOMPARE(DumpModel(model), DumpModel(reference));
            }
    }

    // The locale's compare takes texts made for one comparison (a cell's
    // text) as well as the rows' own: each verdict follows the texts, not
    // where they happened to be in memory.
    void localeCompareFollowsTheTextsNotTheirPlace() {
        const TTextCompare compare = LocaleTextCompare();
        struct Case {
            const char *a, *b;
            int expected;
        };
        const Case cases[] = {{"Банк", "Год", -1},
                              {"Год", "Банк", 1},
                              {"яма", "Ась", 1},
                              {"Ась", "Ась", 0},
                              {"вид", "Юг", -1},
                              {"Юг", "вид", 1},
                              {"Ежедневный отчёт по продажам", "Автор", 1}};
        for (int round = 0; round < 2; ++round)
            for (const Case& c : cases) {
                // Temporaries: each pass puts its texts where the last pass's were.
                const int got = compare(std::string(c.a), std::string(c.b));
                QVERIFY2(got == c.expected, qPrintable(QStringLiteral("%1 / %2: %3").arg(c.a, c.b).arg(got)));
            }
    }

    void textColumnsSortByLocaleCollationCaseSensitive() {
        TRowTree tree;
        for (const char* n : {"Год", "вид", "Банк", "банк", "Ась", "яма", "Юг"}) tree.AddTableRow(Row(n, n, 0), {});
        TRowModel model(10);
        model.SetTree(&tree);
        model.SortBy(colObject, false);
        QStringList names;
        for (int r = 0; r < model.rowCount(); ++r) names << model.index(r, 1).data().toString();
        // Alphabetical, not by code point (which puts every capital first);
        // the two cases of one word are told apart, small letter first.
        QCOMPARE(names.join(' '), QStringLiteral("Ась банк Банк вид Год Юг яма"));
        model.SortBy(colTable, true);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("яма"));
    }

    void sortingKeepsSelectionExpansionAndCurrentRow() {
        // 20,000 rows in 2,000 groups: sorting is a layout change, not a reset.
        TRowTree tree;
        for (int g = 0; g < 2000; ++g) {
            const std::string object = "Объект." + std::to_string(g);
            // 7919 and 2000 have no common factor, so the 2,000 groups get 2,000 different sizes
            // in mixed order and the sort really moves them. Group 1234 gets 46; with its tables'
            // 0 + 1 + … + 7 = 28 its total is 74.
            tree.AddTableRow(Row(("_T" + std::to_string(g)).c_str(), object.c_str(), uint64_t(g * 7919 % 2000)), {});
            for (int k = 0; k < 8; ++k) {
                const std::string name = "_T" + std::to_string(g) + "_VT" + std::to_string(k);
                tree.AddTableRow(Row(name.c_str(), (object + ".Т" + std::to_string(k)).c_str(), uint64_t(k)), object);
            }
        }
        // Nine rows are added per object, but the group node and the copy of its own table make
        // ten nodes: 2,000 × 10.
        QCOMPARE(tree.NodeCount(), std::size_t(20000));
        TResultTree view;
        TRowModel model(10);
        view.setModel(&model);
        model.SetTree(&tree);
        // Both spies start after SetTree, so they see the two sorts and nothing of the filling.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

        const QModelIndex group = model.index(1234, 0);
        // Plain indexes are not updated by a layout change. The node pointers stay the same
        // through a sort, so they identify the rows afterwards.
        const TRowNode* groupNode = model.NodeOf(group);
        view.expand(group);
        const QModelIndex child = model.index(3, 0, group);
        const TRowNode* childNode = model.NodeOf(child);
        view.selectionModel()->select(child, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.selectionModel()->setCurrentIndex(child, QItemSelectionModel::NoUpdate);

        model.SortBy(colTotal, true);
        model.SortBy(colTable, false);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(layouts.count(), 2);
        // The index is fetched anew from the selection model, whose persistent indexes the model
        // has to move along with the rows.
        const QModelIndex current = view.selectionModel()->currentIndex();
        QCOMPARE(model.NodeOf(current), childNode);
        QVERIFY(view.selectionModel()->isSelected(current));
        QCOMPARE(model.NodeOf(current.parent()), groupNode);
        QVERIFY(view.isExpanded(current.parent()));
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    }
};

// QTEST_MAIN creates a QApplication, which the tree view above needs. The moc output follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RowModelTest)
#include "RowModelTest.moc"
