// Every item model of the window under QAbstractItemModelTester, fatal on
// the first fault, through the life the window gives it: a first run, sorts
// by header clicks, the filter, the switches, the fields pane following the
// current row, a rerun, a run of another file, a comparison sorted and
// ended, a failed run. And each model's text (titles, then the display text
// of every column, one row a line, indented by level) for a small fixture
// database.
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>
#include <QtTest>
#include <memory>
#include <vector>

#include "ui/Comparison.h"
#include "testdb/ConfigBuilder.h"
#include "testdb/ConfigTables.h"
#include "ui/DiffModel.h"
#include "ui/fields/FieldsModel.h"
#include "ui/fields/FieldsPane.h"
#include "ui/MainWindow.h"
#include "tests/ui/ModelDump.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"
#include "ui/TreeFilter.h"
#include "tests/ui/UiFixtures.h"
#include "tests/ui/WindowFixture.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

using TTesters = std::vector<std::unique_ptr<QAbstractItemModelTester>>;

// Testers on the tree's, the comparison's and the fields pane's models,
// made before the window fills any of them.
void WatchModels(MainWindow& w, TTesters& testers) {
    // QVERIFY returns only from the function it stands in, so a null model fails the test here but
    // leaves the lambda alone, and the later watch calls still run.
    const auto watch = [&](QAbstractItemModel* m) {
        QVERIFY(m);
        // A tester checks its model only while it lives, so each goes into the caller's vector
        // instead of staying local. Fatal mode aborts the run at the first broken signal or index.
        testers.push_back(
            std::make_unique<QAbstractItemModelTester>(m, QAbstractItemModelTester::FailureReportingMode::Fatal));
    };
    watch(w.TreeModel());
    auto* cmp = w.findChild<TComparison*>();
    QVERIFY(cmp);
    watch(cmp->DiffModel);
    QVERIFY(w.FieldsPane());
    watch(w.FieldsPane()->FieldsModel);
    watch(w.FieldsPane()->TopModel);
}

// The row of a table (not a group), searched depth-first by its table or its object name.
QModelIndex RowOf(const TRowModel& m, const std::string& name, const QModelIndex& parent = {}) {
    // The row itself is tested before its children, so the first match in display order wins. A
    // group is passed over even when its name fits, but its children are still searched:
    // "_Document7" gives the table inside the group, not the group row of the same name. The
    // result is an invalid index when nothing matches.
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        const TRowRecord& row = m.NodeOf(i)->Row;
        if (!row.IsGroup && (row.TableName == name || row.ObjectName == name)) return i;
        if (const QModelIndex c = RowOf(m, name, i); c.isValid()) return c;
    }
    return {};
}

// A document with a tabular section and a catalog, their tables holding
// records records of 16 bytes (the tabular section half as many).
QString ConfiguredDb(uint64_t records, const std::string& name) {
    namespace fx = fixtures;
    // The configuration is built first because the table names come from it: KeyOf, given the same
    // GUIDs as the objects, yields the names that tie each table to its document, section or
    // catalog.
    fx::ConfigBuilder b;
    b.ConfigGuid(fx::MakeGuid(7001)).MainFileGuid(fx::MakeGuid(7002));
    fx::ConfigObject doc("Заказ", fx::MakeGuid(100));
    doc.tabularSections = {{"Товары", fx::MakeGuid(101)}};
    b.Add(fx::ConfigKind::Documents, doc);
    b.Add(fx::ConfigKind::Catalogs, fx::ConfigObject("Склады", fx::MakeGuid(110)));
    const fx::ConfigFiles files = b.Build();
    // Each table has a single 16-byte field and count bulk records. The texts expected below show
    // a record size of 17 and one record more than count, so 300 becomes 301 records and 301 * 17
    // = 5 117 bytes.
    const auto table = [](const std::string& key, uint64_t count) {
        fx::TableLayout t;
        t.name = key;
        t.fields = {{"_IDRRef", "B", false, 16}};
        t.bulk = fx::BulkRecords{count, 0, {}, {}};
        return t;
    };
    fx::DbLayout db;
    db.tables.push_back(fx::ConfigTable(files, fx::ConfigLayout::Rows));
    db.tables.push_back(fx::ParamsTable(files));
    const std::string document = files.KeyOf(fx::MakeGuid(100), "Document");
    db.tables.push_back(table(document, records));
    // The section's table name is the document's name followed by its own key, as in
    // _Document7_VT9. The halving is integer division: 300 gives 150 and 200 gives 100.
    db.tables.push_back(table(document + files.KeyOf(fx::MakeGuid(101), "VT"), records / 2));
    // The catalog's count is fixed and does not depend on records, so two databases made here
    // compare as unchanged in this table.
    db.tables.push_back(table(files.KeyOf(fx::MakeGuid(110), "Reference"), 3));
    return QString::fromStdString(WriteTempFile(fx::BuildImage(db), name));
}

// The line break after the titles is written even when there are no rows, so an empty model reads
// as its titles and a trailing newline.
QString Dump(const QAbstractItemModel& m) { return DumpHeader(m) + QLatin1Char('\n') + DumpModel(m); }

} // namespace

// The fixture paths are shared by the tests, which only open the files. QtTest calls initTestCase
// once before all tests and init before each of them, so a new test finds both the files and the
// locale ready.
class ModelsTest : public QObject {
    Q_OBJECT
    QString older_, newer_, configured_, configuredOlder_;

private slots:
    void initTestCase() {
        older_ =
            QString::fromStdString(WriteTempFile(fixtures::BuildImage(SampleDb(fixtures::Layout::Older)), "older.1CD"));
        configured_ = ConfiguredDb(300, "configured.1CD");
        // Same objects and names as configured_, with 200 records instead of 300, so a comparison
        // of the two differs only in the document and its section.
        configuredOlder_ = ConfiguredDb(200, "configured-older.1CD");
        newer_ =
            QString::fromStdString(WriteTempFile(fixtures::BuildImage(SampleDb(fixtures::Layout::Newer)), "newer.1CD"));
    }
    // The expected texts have Russian number formatting, such as the decimal comma in 26,9.
    // Setting the default locale here keeps them independent of the machine's settings and of what
    // an earlier test left behind.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Most steps have no check of their own: the testers watch the models throughout and abort on
    // a fault. The explicit checks make sure that the steps had rows to work on and ended in the
    // intended state.
    void everyModelThroughTheWindowsLife() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        // Declared after f and therefore destroyed before it, so the testers are gone before the
        // window is torn down.
        TTesters testers;
        WatchModels(w, testers);
        auto* cmp = w.findChild<TComparison*>();
        TFieldsPane& pane = *w.FieldsPane();

        w.LoadDatabase(older_);
        QCOMPARE(w.TreeModel()->rowCount(), 4);
        // Two clicks in a row on each column cover both a change of the sort column and a repeated
        // click on the current one.
        for (int column : {colTotal, colTable, colRecords, colPurpose})
            for (int click = 0; click < 2; ++click) w.HeaderClicked(Qt::LeftButton, column);
        // No column has the index -1; a click outside the columns must leave the model consistent
        // too.
        w.HeaderClicked(Qt::LeftButton, -1);

        w.Filter()->Field()->setText(QStringLiteral("_Reference"));
        // The sort falls between setting and clearing the filter text, so clearing has to work on
        // an order that was made under the filter.
        w.HeaderClicked(Qt::LeftButton, colData);
        w.Filter()->Field()->clear();
        w.ThousandsAction()->trigger();
        w.ThousandsAction()->trigger();

        // The fields pane follows the current row and sorts its two lists.
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "_Reference10"));
        // Both lists must hold rows, or the sorts that follow would move nothing and prove
        // nothing.
        QVERIFY(pane.FieldsModel->rowCount() > 0);
        QVERIFY(pane.TopModel->rowCount() > 0);
        for (int column = 0; column < pane.FieldsModel->columnCount(); ++column)
            pane.FieldsView->sortByColumn(column, column % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        for (int column = 0; column < pane.TopModel->columnCount(); ++column)
            pane.TopView->sortByColumn(column, Qt::DescendingOrder);
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "_Const5"));
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "Справочник"));

        // The same file again, with and without the deleted records; then
        // other files, the second with groups, sorted with a group open.
        w.Rerun();
        w.DeletedScanAction()->trigger();
        w.DeletedScanAction()->trigger();
        w.LoadDatabase(newer_);
        QCOMPARE(w.TreeModel()->rowCount(), 4);
        w.LoadDatabase(configured_);
        const QModelIndex section = RowOf(*w.TreeModel(), "Документы.Заказ.ТабличныеЧасти.Товары");
        // The section has to sit under its document's group; without a valid parent there would be
        // no group to expand.
        QVERIFY(section.parent().isValid());
        w.Tree()->expand(section.parent());
        w.Tree()->setCurrentIndex(section);
        // The index in section is not kept up to date when the model is reordered, so it is not
        // used after these clicks.
        for (int column : {colTotal, colObject}) w.HeaderClicked(Qt::LeftButton, column);
        w.Rerun();

        // A comparison, sorted by each of its columns and with the separators switched, ended and begun again.
        QVERIFY(cmp->CompareWith(configuredOlder_));
        QVERIFY(cmp->DiffModel->rowCount() > 0);
        for (int column = 0; column < cmp->DiffModel->columnCount(); ++column)
            cmp->DiffView->sortByColumn(column, column % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        w.ThousandsAction()->trigger();
        w.ThousandsAction()->trigger();
        cmp->EndComparison();
        QCOMPARE(cmp->DiffModel->rowCount(), 0);
        // The next comparison starts while this one is still on, with no EndComparison between
        // them, so the model goes straight from one result to another.
        QVERIFY(cmp->CompareWith(configuredOlder_));
        QVERIFY(cmp->CompareWith(newer_));
        // Another file ends the comparison.
        w.LoadDatabase(older_);
        QVERIFY(!cmp->Comparing());

        // A failed run keeps what is shown.
        w.RunCommand([&] { w.LoadDatabase(QStringLiteral("/nonexistent/folder/1Cv8.1CD")); });
        // The four rows are those of older_, the last file that loaded.
        QCOMPARE(w.TreeModel()->rowCount(), 4);
    }

    void modelsReadAsTheirText() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        TTesters testers;
        WatchModels(w, testers);
        auto* cmp = w.findChild<TComparison*>();

        w.LoadDatabase(configured_);
        // The group row sums its tables: 5 117 + 2 567 = 7 684 bytes and 301 + 151 = 452 records.
        // Any change to the counts or fields in ConfiguredDb changes these figures.
        QCOMPARE(
            Dump(*w.TreeModel()),
            QString::fromUtf8(
                "Таблица | Объект 1С | Всего | Размер данных | Размер индексов | Размер блобов | Размер удал-х | "
                "Кол-во удал-х | Кол-во записей | Размер записи | Свободно | На диске | % файла | Назначение\n"
                "CONFIG |  | 16 865 | 1 505 | 12 288 | 3 072 | 0 | 0 | 5 | 301 | 0 | 57 344 | 26,9 | конфигурация базы "
                "данных (действующая)\n"
                "PARAMS |  | 14 772 | 1 204 | 12 288 | 1 280 | 0 | 0 | 4 | 301 | 0 | 57 344 | 26,9 | параметры "
                "информационной базы: список DBNames, настройки, служебные файлы\n"
                "_Document7 | Документы.Заказ | 7 684 | 7 684 | 0 | 0 | 0 | 0 | 452 | 17 | 0 | 53 248 | 25,0 | \n"
                "  _Document7 | Документы.Заказ | 5 117 | 5 117 | 0 | 0 | 0 | 0 | 301 | 17 | 0 | 28 672 | 13,5 | \n"
                "  _Document7_VT9 | Документы.Заказ.ТабличныеЧасти.Товары | 2 567 | 2 567 | 0 | 0 | 0 | 0 | 151 | 17 | "
                "0 | 24 576 | 11,5 | \n"
                "_Reference11 | Справочники.Склады | 68 | 68 | 0 | 0 | 0 | 0 | 4 | 17 | 0 | 24 576 | 11,5 | "));
        const QModelIndex catalog = RowOf(*w.TreeModel(), "Справочники.Склады");
        QVERIFY(catalog.isValid());
        // The fields pane follows the current row, so the catalog has to be made current before
        // the pane's two models are dumped.
        w.Tree()->setCurrentIndex(catalog);
        // The field takes 3 * 16 = 48 bytes, and its share is 48 of the table's 68 bytes, or 70,6
        // %.
        QCOMPARE(Dump(*w.FieldsPane()->FieldsModel),
                 QString::fromUtf8("Поле | Реквизит | Тип | Длина | Байт в записи | В записях | Блобов | Байт блобов | "
                                   "Блобы на диске | Повреждено | Доля\n"
                                   "_IDRRef | Ссылка | Ссылка | 16 | 16 | 48 |  |  |  |  | 70,6 %"));
        // The catalog's table has no blobs, so only the titles remain.
        QCOMPARE(Dump(*w.FieldsPane()->TopModel), QString::fromUtf8("Слот | Байт блобов | Представление\n"));
        QVERIFY(cmp->CompareWith(configuredOlder_));
        // The older document has 201 * 17 = 3 417 bytes, so its growth is 5 117 - 3 417 = 1 700,
        // or 49,8 % of the older size. The section adds 850, which makes 2 550 for the group.
        // Changed tables are expected ahead of unchanged ones, even where the latter are larger.
        QCOMPARE(Dump(*cmp->DiffModel),
                 QString::fromUtf8(
                     "Таблица | Объект 1С | Статус | Всего | Δ Всего | Δ Всего, % | Размер данных | Δ данных | Размер "
                     "индексов | Δ индексов | Размер блобов | Δ блобов | Размер удал-х | Δ размера удал-х | Кол-во "
                     "удал-х | Δ кол-ва удал-х | Кол-во записей | Δ записей | На диске | Δ на диске | Δ % файла | "
                     "Свободно | Δ свободно\n"
                     "_Document7 | Документы.Заказ | изменилась | 7 684 | +2 550 | +49,7 % | 7 684 | +2 550 | 0 | 0 | "
                     "0 | 0 | 0 | 0 | 0 | 0 | 452 | +150 | 53 248 | +4 096 | +2,0 % | 0 | 0\n"
                     "  _Document7 | Документы.Заказ | изменилась | 5 117 | +1 700 | +49,8 % | 5 117 | +1 700 | 0 | 0 "
                     "| 0 | 0 | 0 | 0 | 0 | 0 | 301 | +100 | 28 672 | +4 096 | +2,0 % | 0 | 0\n"
                     "  _Document7_VT9 | Документы.Заказ.ТабличныеЧасти.Товары | изменилась | 2 567 | +850 | +49,5 % | "
                     "2 567 | +850 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 151 | +50 | 24 576 | 0 | 0,0 % | 0 | 0\n"
                     "CONFIG |  | без изменений | 16 865 | 0 | 0,0 % | 1 505 | 0 | 12 288 | 0 | 3 072 | 0 | 0 | 0 | 0 "
                     "| 0 | 5 | 0 | 57 344 | 0 | 0,0 % | 0 | 0\n"
                     "PARAMS |  | без изменений | 14 772 | 0 | 0,0 % | 1 204 | 0 | 12 288 | 0 | 1 280 | 0 | 0 | 0 | 0 "
                     "| 0 | 4 | 0 | 57 344 | 0 | 0,0 % | 0 | 0\n"
                     "_Reference11 | Справочники.Склады | без изменений | 68 | 0 | 0,0 % | 68 | 0 | 0 | 0 | 0 | 0 | 0 "
                     "| 0 | 0 | 0 | 4 | 0 | 24 576 | 0 | 0,0 % | 0 | 0"));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ModelsTest)
#include "ModelsTest.moc"
