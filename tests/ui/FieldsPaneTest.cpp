// The fields pane of the full build: it follows the tree's current row (a
// group row shows its main table), sorts, copies, exports, keeps the number
// format, and is absent from the plain build. Pictures under screenshots/.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTabWidget>
#include <QtTest>

#include "ui/CellColours.h"
#include "cli/Demo.h"
#include "render/fields/FieldColumns.h"
#include "ui/fields/FieldsModel.h"
#include "ui/fields/FieldsPane.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"

using namespace morvane;
using namespace morvane::uitest;

// The pane shares the tabs under the tree with the treemap.
void ShowFieldsTab(MainWindow& w) {
    // The tab widget is found by its object name, so renaming it in the window breaks this lookup.
    // A failed QVERIFY returns only from this helper: the calling test is marked failed but runs
    // on.
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabsBelowTree"));
    QVERIFY(tabs);
    // A hidden tab page counts as not visible, so the tests that check visibility call this after
    // show().
    tabs->setCurrentWidget(w.FieldsPane());
}

// Each test slot makes its own window, so selections and sort orders don't pass from one to the
// next. What they share is the demo database, written once by initTestCase and then only loaded.
class FieldsPaneTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Set in initTestCase. The file lives in dir_, which deletes its folder when the test object
    // is destroyed.
    QString file_;

    // The tree row of a table, searched depth-first.
    static QModelIndex RowOf(const TRowModel& m, const std::string& table, const QModelIndex& parent = {}) {
        // A match is returned before its children are looked at. A group row is never returned,
        // even if its TableName is the wanted one, but the search still goes down into it. No
        // match gives an invalid index. An index found before LoadDatabase must not be used after
        // it: look the table up again.
        for (int r = 0; r < m.rowCount(parent); ++r) {
            const QModelIndex i = m.index(r, 0, parent);
            if (m.NodeOf(i)->Row.TableName == table && !m.NodeOf(i)->Row.IsGroup) return i;
            if (const QModelIndex c = RowOf(m, table, i); c.isValid()) return c;
        }
        return {};
    }
    // The row is the field's place in the present sort order, so look it up again after sorting.
    // The name must match exactly, and -1 means there is no such field.
    static int FieldRow(const TFieldsModel& m, const QString& name) {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.CellText(r, fcName) == name) return r;
        return -1;
    }

private slots:
    // Qt Test runs this slot once before the others and skips them if it fails.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("Demo.1CD"));
        cli::MakeDemoDatabase(QFile::encodeName(file_).toStdString());
    }

    void followsTheCurrentRow() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        QVERIFY(w.FieldsPane());
        // With no database loaded the pane exists but its report is null, so callers have to test
        // the pointer.
        QVERIFY(!w.FieldsPane()->Report());
        w.LoadDatabase(file_);
        const QModelIndex row = RowOf(*w.TreeModel(), "_Reference33");
        QVERIFY(row.isValid());
        // Setting the current row is all it takes. The report is read right after it with no wait
        // for events, so the pane has to fill itself synchronously.
        w.Tree()->setCurrentIndex(row);
        const TFieldReport* r = w.FieldsPane()->Report();
        QVERIFY(r);
        QCOMPARE(r->Table, std::string("_Reference33"));
        QVERIFY(w.FieldsPane()->Caption->text().contains(QStringLiteral("Справочники.Номенклатура")));
        const TFieldsModel& m = *w.FieldsPane()->FieldsModel;
        QCOMPARE(m.CellText(FieldRow(m, QStringLiteral("_Description")), fcAttribute), QStringLiteral("Наименование"));
        // The row number is reused after both switches of the thousands separator, which works
        // because the switch changes only the text of the cells and not their order.
        const int blob = FieldRow(m, QStringLiteral("_Fld5046"));
        QVERIFY(blob >= 0);
        QVERIFY(m.CellText(blob, fcBlobs).contains(QLatin1Char(' '))); // "1 930": thousands separated
        QCOMPARE(w.FieldsPane()->TopModel->rowCount(), 20);
        // Row colours alternate by position, starting with pale blue at row 0.
        QCOMPARE(m.data(m.index(0, fcName), Qt::BackgroundRole).value<QColor>(), kRowPaleBlue);
        QCOMPARE(m.data(m.index(1, fcName), Qt::BackgroundRole).value<QColor>(), kRowWhite);

        // "Разделять тысячи" reaches the pane.
        w.ThousandsAction()->trigger();
        QVERIFY(!m.CellText(blob, fcBlobs).contains(QLatin1Char(' ')));
        w.ThousandsAction()->trigger();

        // The group row shows the table it was made from.
        const QModelIndex group = row.parent();
        // The index in row dates from before the two switches, so this also relies on them leaving
        // the tree model's rows in place.
        QVERIFY(group.isValid());
        w.Tree()->setCurrentIndex(group);
        QCOMPARE(w.FieldsPane()->Report()->Table, std::string("_Reference33"));
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "_Reference33_VT35"));
        QCOMPARE(w.FieldsPane()->Report()->Table, std::string("_Reference33_VT35"));
        // This table has no largest records to list, so the 20 rows of _Reference33 must be gone
        // and not left over from the previous selection.
        QCOMPARE(w.FieldsPane()->TopModel->rowCount(), 0);

        // A run again on the same file keeps the current row, and the pane
        // shows that table from the new run; a failed open keeps it.
        w.LoadDatabase(file_);
        // No row is selected after the reload: the window itself must bring back both the current
        // row and its report.
        QVERIFY(w.FieldsPane()->Report());
        QCOMPARE(w.FieldsPane()->Report()->Table, std::string("_Reference33_VT35"));
        w.RunCommand([&] { w.LoadDatabase(QStringLiteral("/nonexistent/folder/1Cv8.1CD")); });
        QVERIFY(w.FieldsPane()->Report());
        QCOMPARE(w.FieldsPane()->Report()->Table, std::string("_Reference33_VT35"));
    }

    void sortsCopiesAndExports() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        QTemporaryDir out;
        w.SetExportFolders({out.path(), {}});
        w.show();
        w.activateWindow();
        // Keyboard focus takes effect only in an active window, and the copy shortcut below goes
        // to the focused view.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.LoadDatabase(file_);
        ShowFieldsTab(w);
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "_Reference33"));
        TFieldsPane& p = *w.FieldsPane();
        // Sorted by bytes in the records, largest first: the blob-less text
        // field of 402 bytes a record leads.
        p.FieldsView->sortByColumn(fcRecordBytes, Qt::DescendingOrder);
        // The model itself is sorted, with no proxy between it and the view, so row 0 of
        // FieldsModel is the top row on screen.
        QCOMPARE(p.FieldsModel->CellText(0, fcName), QStringLiteral("_Fld5045"));
        p.FieldsView->sortByColumn(fcName, Qt::AscendingOrder);
        // By name, _Code comes before _Description, _Fld5045 and _IDRRef. The copy check below
        // relies on this order when it selects row 0.
        QCOMPARE(p.FieldsModel->CellText(0, fcName), QStringLiteral("_Code"));

        p.FieldsView->selectRow(0);
        p.FieldsView->setFocus();
        // Cleared first so that text left by another program or test can't pass for the copy.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(p.FieldsView, QKeySequence::Copy);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        // Lines end in CR LF, and skipping empty parts drops the piece after the last one. Two
        // lines remain: the column headings and the one selected row.
        const QStringList lines = mime->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("Поле\tРеквизит\tТип")));
        QVERIFY(lines[1].startsWith(QStringLiteral("_Code\tКод\tСтрока(")));
        // The same copy also carries an HTML table, for programs that paste formatted text.
        QVERIFY(mime->html().contains(QStringLiteral("<td>Код</td>")));

        // The exports ask where to save (the table's name suggested); a
        // cancelled dialog writes nothing.
        QStringList suggested;
        QString answer;
        // The callback stands in for the save dialog. It records each suggested name even when it
        // cancels, and it refers to locals of this slot, so it may run only while the slot does.
        p.AskSavePath = [&](const QString& name, const QString&) {
            suggested << QFileInfo(name).fileName();
            return answer.isEmpty() ? QString() : QDir(out.path()).filePath(answer);
        };
        // The answer is still empty, so this click is the cancelled case. The suggestion must be
        // compared before the loop below, whose four clicks would make the list five long.
        p.HtmlButton->click();
        QCOMPARE(f.Opened->size(), 0);
        QCOMPARE(suggested, QStringList{QStringLiteral("Поля _Reference33.html")});
        for (auto [button, name] : {std::pair{p.HtmlButton, "Fields.html"}, std::pair{p.WordButton, "Fields.RTF"},
                                    std::pair{p.ExcelButton, "Fields.xlsx"}, std::pair{p.CsvButton, "Fields.csv"}}) {
            // The name is set before the click because the callback reads it during the click.
            answer = QString::fromLatin1(name);
            button->click();
        }
        // Each saved file is handed to the opener once and the cancelled export not at all: 0 + 4
        // = 4. The opener only records paths, so no program starts.
        QCOMPARE(f.Opened->size(), 4);
        const QStringList titles = {p.HtmlButton->text(), p.WordButton->text(), p.ExcelButton->text(),
                                    p.CsvButton->text()};
        QCOMPARE(titles, (QStringList{QStringLiteral("HTML…"), QStringLiteral("RTF…"), QStringLiteral("Excel…"),
                                      QStringLiteral("CSV…")}));
        {
            QFile csv(QDir(out.path()).filePath(QStringLiteral("Fields.csv")));
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QByteArray bytes = csv.readAll();
            // The UTF-8 byte order mark lets Excel recognise the encoding; without it Cyrillic
            // text can come out garbled.
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("Строка(")));
        }
        for (const QString& name :
             {QStringLiteral("Fields.html"), QStringLiteral("Fields.RTF"), QStringLiteral("Fields.xlsx")}) {
            // Opened by the exact names the callback returned. Where file names are
            // case-sensitive, an export that changed .RTF to .rtf would fail here.
            QFile file(QDir(out.path()).filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            // The floor of 200 bytes only rules out an empty or stub file. The words of the HTML
            // page are checked below.
            QVERIFY(file.size() > 200);
        }
        QFile html(QDir(out.path()).filePath(QStringLiteral("Fields.html")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        QVERIFY(page.contains(QStringLiteral("Блобы на диске")));
        QVERIFY(page.contains(QStringLiteral("Самые большие записи по блобам (20)")));
    }

    // Types by their 1C names, the storage code in the tooltip.
    void typesByTheirNames() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        w.LoadDatabase(file_);
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "_Reference33"));
        TFieldsModel& m = *w.FieldsPane()->FieldsModel;
        const int code = FieldRow(m, QStringLiteral("_Code")), id = FieldRow(m, QStringLiteral("_IDRRef"));
        // A missing field gives -1, which would make the indexes below invalid and their tooltips
        // empty.
        QVERIFY(code >= 0 && id >= 0);
        QVERIFY(m.CellText(code, fcType).startsWith(QStringLiteral("Строка(")));
        QVERIFY(
            m.data(m.index(code, fcType), Qt::ToolTipRole).toString().startsWith(QStringLiteral("Тип хранения: N")));
        QCOMPARE(m.CellText(id, fcType), QStringLiteral("Ссылка"));
        QCOMPARE(m.data(m.index(id, fcType), Qt::ToolTipRole).toString(), QStringLiteral("Тип хранения: B(16)"));
    }

    // The rows of the platform's file tables are named by their FILENAME;
    // the configuration's files also by the object they belong to.
    void fileTablesNameTheirRecords() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        w.LoadDatabase(file_);
        // Makes the table current, then reads the pane's list of largest records from the top. It
        // changes the window's selection, so each call's list must be copied out before the next
        // call, as the returned QStringList does.
        const auto presentations = [&](const char* table) {
            w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), table));
            QStringList out;
            const TFieldsModel& top = *w.FieldsPane()->TopModel;
            for (int r = 0; r < top.rowCount(); ++r) out << top.CellText(r, tcPresentation);
            return out;
        };
        const QStringList params = presentations("PARAMS");
        QVERIFY(params.contains(QStringLiteral("DBNames")));
        const QStringList config = presentations("CONFIG");
        QVERIFY(!config.isEmpty());
        for (const QString& p : config) QVERIFY2(!p.isEmpty(), "a CONFIG record without its file name");
        // filter() keeps the entries that contain the text. The dash separates the file name from
        // the object it belongs to.
        QVERIFY(config.filter(QStringLiteral(" — Справочники.")).size() >= 1);
        QVERIFY(config.filter(QStringLiteral(" — Документы.")).size() >= 1);
        QVERIFY(config.filter(QStringLiteral("Конфигурация")).size() >= 1);
    }

    // Empty lists say why they are empty.
    void emptyStates() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        // isVisible() is true only when every parent is shown too, so the window must be shown and
        // the fields tab chosen before the label is checked.
        w.show();
        w.LoadDatabase(file_);
        ShowFieldsTab(w);
        TFieldsPane& p = *w.FieldsPane();
        // A table without blob fields: no largest records.
        const TRowTree& rows = w.Analysis().Rows();
        std::string noBlobs, noRecords;
        rows.ForEach([&](const TRowNode& n, int) {
            // Leaves only this row out; the walk goes on. Groups and rows with a negative
            // TableIndex are no tables of their own.
            if (n.Row.IsGroup || n.Row.TableIndex < 0) return;
            if (noRecords.empty() && n.Row.RecordCount <= 1 && n.Row.DataSize == 0) noRecords = n.Row.TableName;
            // A table without records has no blobs either, but the pane gives another reason for
            // it. Asking for more than 2 records keeps the two cases apart: a count of 0 or 1 can
            // only go to noRecords, 3 or more only to noBlobs.
            if (noBlobs.empty() && n.Row.BlobSize == 0 && n.Row.RecordCount > 2) noBlobs = n.Row.TableName;
        });
        QVERIFY(!noBlobs.empty());
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), noBlobs));
        QCOMPARE(p.TopEmptyText(), QStringLiteral("нет блобов"));
        QVERIFY(p.TopEmpty->isVisible());
        QCOMPARE(p.TopEmpty->text(), QStringLiteral("нет блобов"));
        // The demo database may have no such table; then this check is left out.
        if (!noRecords.empty()) {
            w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), noRecords));
            QCOMPARE(p.TopEmptyText(), QStringLiteral("нет записей"));
        }
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "_Reference33"));
        // Coming back to a table with blobs must both clear the reason and hide its label.
        QVERIFY(p.TopEmptyText().isEmpty());
        QVERIFY(!p.TopEmpty->isVisible());
    }

    void plainBuildHasNoPane() {
        TTestWindow f = MakeTestWindow(PlainVariant());
        QVERIFY(!f.Window->FieldsPane());
        // Loading must work with a null pane, so window code has to test the pointer before using
        // it.
        f.Window->LoadDatabase(file_);
        QVERIFY(f.Window->TreeModel()->rowCount() > 0);
    }

    void mapHidesThePane() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        w.show();
        w.LoadDatabase(file_);
        ShowFieldsTab(w);
        QVERIFY(w.FieldsPane()->isVisible());
        // The action is a toggle: the first trigger shows the map in place of the tree and its
        // tabs, the second brings them back with the same tab chosen.
        w.MapAction()->trigger();
        QVERIFY(!w.FieldsPane()->isVisible());
        w.MapAction()->trigger();
        QVERIFY(w.FieldsPane()->isVisible());
    }

    // The current field stays current when the fields are sorted again.
    void sortKeepsTheCurrentField() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        w.show();
        w.LoadDatabase(file_);
        ShowFieldsTab(w);
        w.Tree()->setCurrentIndex(RowOf(*w.TreeModel(), "_Reference33"));
        TFieldsPane& p = *w.FieldsPane();
        p.FieldsView->sortByColumn(fcName, Qt::AscendingOrder);
        p.FieldsView->setCurrentIndex(p.FieldsModel->index(0, fcName));
        // The name is kept because row 0 holds another field after the sort.
        const QString name = p.FieldsModel->CellText(0, fcName);
        p.FieldsView->sortByColumn(fcName, Qt::DescendingOrder);
        // Read again from the view, since a plain QModelIndex doesn't follow its row through a
        // sort.
        const QModelIndex current = p.FieldsView->currentIndex();
        QVERIFY(current.isValid());
        // Reversing the order of n fields moves the first to row n - 1. A current row still at 0
        // would mean that the view kept the position and not the field.
        QVERIFY(current.row() != 0);
        QCOMPARE(p.FieldsModel->CellText(current.row(), fcName), name);
    }

    void picture() {
        TTestWindow f = MakeTestWindow(FullVariant());
        MainWindow& w = *f.Window;
        w.resize(1340, 860);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadDatabase(file_);
        const QModelIndex row = RowOf(*w.TreeModel(), "_Reference33");
        w.Tree()->expand(row.parent());
        w.Tree()->setCurrentIndex(row);
        ShowFieldsTab(w);
        // Lets pending layout and paint events run before the window is grabbed.
        QTest::qWait(50);
        const QString dir = QStringLiteral(MORVANE_SCREENSHOT_DIR);
        // mkpath also succeeds when the folder is already there. The picture is only saved, not
        // compared with an earlier one.
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(w.grab().save(dir + QStringLiteral("/morvane-fields.png")));
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(FieldsPaneTest)
#include "FieldsPaneTest.moc"
