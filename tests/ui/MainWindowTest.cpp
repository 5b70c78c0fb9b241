// The main window of both builds on fixture databases: the run with its
// progress and messages, the header clicks, the two view switches, the map
// command and the plain build's differences.
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScreen>
#include <cstring>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <memory>

#include "tests/ui/FakeDialogs.h"
#include "tests/ui/WindowFixture.h"
#include "analysis/FormatNumber.h"
#include "ui/MainWindow.h"
#include "ui/MapPanel.h"
#include "MorvaneVersion.h"
#include "tests/ui/ModelDump.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"
#include "analysis/naming/TableNaming.h"
#include "ui/collation/TextCollation.h"
#include "ui/TreeHeader.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// One spelling of a file's path (Windows writes it with either separator).
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Writes the image that BuildImage makes from the description to a temporary file and returns its
// path. When a placement is passed in, it takes down where the writer put the objects, and
// ExpectedDump later works out its figures from that record. Callers that need no figures can
// leave it null.
QString WriteDb(const fx::DbLayout& dbDesc, const std::string& name, fx::DbPlacement* layout = nullptr) {
    return QString::fromStdString(WriteTempFile(fx::BuildImage(dbDesc, layout), name));
}

// Formats a figure as the window does with "Разделять тысячи" on, through the program's own
// FormatNumber. The comparisons therefore check which figure stands in which cell, not how digits
// are grouped.
QString Sep(uint64_t v) { return QString::fromStdString(FormatNumber(v, true)); }

// The tree the window should show for a fixture: one top row per table
// (the fixture has no configuration), largest total first, ties in table
// order, figures from where the writer put the objects.
QString ExpectedDump(const fx::DbPlacement& l, bool deleted, int columns) {
    // The total is kept as a number beside the finished text, because the rows are sorted by size
    // and the formatted text has separators that would not sort as numbers.
    struct Line {
        uint64_t total;
        QString text;
    };
    std::vector<Line> lines;
    for (const auto& t : l.tables) {
        const uint64_t total = t.data.length + t.index.length + t.blob.length;
        QStringList cells{QString::fromStdString(t.name),
                          QString(),
                          Sep(total),
                          Sep(t.data.length),
                          Sep(t.index.length),
                          Sep(t.blob.length)};
        // With the scan off, the deleted size, the deleted count and the record count are expected
        // as zero, but the record length is still stated. For a record length of 50 and 3 deleted
        // slots the row ends in 150, 3, the record count and 50 with the scan, and in 0, 0, 0 and
        // 50 without it.
        const uint64_t del = deleted ? t.deletedSlots.size() : 0;
        // A table with a record length of zero gets a record count of zero here, which also keeps
        // the division from dividing by zero. The division is whole, so a data length that is not
        // a multiple of the record length loses its remainder.
        const uint64_t records = deleted && t.recordLength ? t.data.length / t.recordLength : 0;
        cells << Sep(del * t.recordLength) << Sep(del) << Sep(records) << Sep(t.recordLength);
        // The cells are built for all ten columns and then cut to the build's own: 10 keeps
        // everything, while 8 drops the record count and the record length, the last two. The
        // order of the cells must therefore follow the order of the model's columns.
        lines.push_back({total, QStringList(cells.mid(0, columns)).join(QStringLiteral(" | "))});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.total > b.total; });
    QStringList out;
    for (const Line& x : lines) out << x.text;
    return out.join('\n');
}

// The expected tree of a real database, from its "rows" figures.
// The expected tree labels a group with its first table; the program labels
// it with the object's own table: the child of the group's object without a
// role, where there is one.
QString GroupLabel(const QJsonObject& group) {
    const QString object = group["object"].toString();
    for (const QJsonValue& c : group["children"].toArray()) {
        const QJsonObject child = c.toObject();
        const std::string table = child["table"].toString().toStdString();
        // A child gives its table name when it belongs to the group's object, is a plain table and
        // not a nested group, and NameTable finds no role in its name. The first child that meets
        // all three conditions wins.
        if (child["object"].toString() == object && !child["group"].toBool() &&
            NameTable(table, object.toStdString(), {}).Role.empty())
            return child["table"].toString();
    }
    // No child qualified, so the group keeps the table name written in the expected file.
    return group["table"].toString();
}

// Appends one line per row to the list, parents before their children, with two spaces of indent
// per level, so a row at level 2 starts after four spaces. The list is not cleared here, so the
// caller hands over an empty one. A row without children yields an empty array, which ends the
// recursion.
void ExpectedRows(const QJsonArray& rows, int level, QStringList& out) {
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        QStringList cells{r["group"].toBool() ? GroupLabel(r) : r["table"].toString(), r["object"].toString()};
        // Together with the two names these eight keys make the ten columns, and their order is
        // the order of the model's columns. JSON numbers are read as doubles, which hold whole
        // numbers exactly up to 2^53, and a missing key reads as 0.
        for (const char* key :
             {"total", "data", "index", "blob", "deleted_size", "deleted_count", "records", "record_length"})
            cells << Sep(uint64_t(r[key].toDouble()));
        out << QString(level * 2, ' ') + cells.join(QStringLiteral(" | "));
        ExpectedRows(r["children"].toArray(), level + 1, out);
    }
}

// The tree's figure columns the build has (the free-space column aside),
// as ExpectedDump gives them.
QString TreeDump(const MainWindow& w) {
    // The columns are chosen by logical number and read from the model, so hiding or moving a
    // section in the header does not change the dump. The full build gives columns 0 to 9; the
    // plain build lacks 8 and 9 and gives 0 to 7, which is why its tests ask ExpectedDump for 8
    // columns.
    QList<int> columns;
    const auto& absent = w.Variant().AbsentColumns;
    for (int c = 0; c < colFree; ++c)
        if (std::find(absent.begin(), absent.end(), c) == absent.end()) columns << c;
    return DumpModel(*w.TreeModel(), columns);
}

// Reads the texts of the top-level rows alone, in their current order. Taken before and after a
// click, two such lists show whether the rows have moved.
QStringList TopColumn(const QAbstractItemModel& m, int column) {
    QStringList v;
    for (int r = 0; r < m.rowCount(); ++r) v << m.index(r, column).data().toString();
    return v;
}

// A menu item's text without its accelerator mark; every item has one.
QString Caption(const QAction* a) {
    // A missing accelerator brings just a warning here, so the caption can still be compared. The
    // tests that insist on one check for '&' themselves.
    if (!a->text().contains('&')) qWarning("no accelerator: %s", qPrintable(a->text()));
    return QString(a->text()).remove('&');
}

// Takes the logical column number and answers in viewport coordinates, so the point allows for
// horizontal scrolling and moved sections. It has to be worked out anew after any change of width,
// order or visibility.
QPoint SectionCentre(const TTreeHeader* h, int logical) {
    return {h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2};
}

// The click goes to the header's viewport, because a header is a scroll area and gets its mouse
// events there. The point must be in viewport coordinates, as SectionCentre and EmptyHeaderArea
// give it.
void ClickHeader(MainWindow& w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(w.TreeHeader()->viewport(), button, {}, at);
}

// Halfway between the last column and the right edge of the header.
QPoint EmptyHeaderArea(MainWindow& w) {
    // The window made wide enough to leave room right of the last column.
    if (w.TreeHeader()->length() + 200 > w.Tree()->viewport()->width()) {
        // The window grows by exactly what is lacking: with 1200 pixels of columns in a viewport
        // of 1000 it becomes 400 wider. The events are processed at once, because the layout must
        // have taken the new size before the widths are read again below.
        w.resize(w.width() + w.TreeHeader()->length() + 200 - w.Tree()->viewport()->width(), w.height());
        QCoreApplication::processEvents();
    }
    // The offset is how far the header is scrolled, so the difference is the last column's right
    // edge in viewport coordinates. With an edge at 1200 and a viewport of 1400 the click lands at
    // 1300.
    const int right = w.TreeHeader()->length() - w.TreeHeader()->offset();
    const int x = (right + w.TreeHeader()->viewport()->width()) / 2;
    // A point too near the last edge could fall on the strip where the header takes a press as a
    // resize, so less than 8 pixels of distance is reported. The point is returned all the same.
    if (x < right + 8) qWarning("no empty header area to click");
    return {x, w.TreeHeader()->height() / 2};
}

// Rows sorted by one column in one direction (ties in any order).
bool SortedBy(const QAbstractItemModel& m, int column, bool descending) {
    // The cast holds because the tests pass the window's own TreeModel. The rows behind the
    // indexes are needed, since cell texts with separators cannot be compared as numbers.
    const TRowModel& model = static_cast<const TRowModel&>(m);
    for (int r = 1; r < m.rowCount(); ++r) {
        // Comparing each row with the one before it is enough, as order carries over from pair to
        // pair. A result of zero passes in both directions, and a model with no rows or one row
        // counts as sorted. Child rows are not looked at.
        const int c = CompareRows(model.NodeOf(m.index(r - 1, 0))->Row, model.NodeOf(m.index(r, 0))->Row, column,
                                  LocaleTextCompare());
        if (descending ? c < 0 : c > 0) return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the test of the same name. The databases are shared, while each test
// makes its own window, so a test sets up the sort and switches it relies on.
class MainWindowTest : public QObject {
    Q_OBJECT
    QString olderDb_, newerDb_, badDb_;
    // Filled once with the databases and then read as the source of the expected figures, table
    // names, page numbers and page counts.
    fx::DbPlacement olderLayout_, newerLayout_;

private slots:
    // Qt Test calls this slot once, before the first test, so the paths and placements are ready
    // for every test below.
    void initTestCase() {
        olderDb_ = WriteDb(SampleDb(fx::Layout::Older), "older.1CD", &olderLayout_);
        newerDb_ = WriteDb(SampleDb(fx::Layout::Newer), "newer.1CD", &newerLayout_);
        // Three blocks of 4096 bytes make a file that is long enough for a header but has no
        // signature, so it is the signature check that refuses it and not the length check.
        badDb_ = QString::fromStdString(WriteTempFile(fx::Bytes(3 * 4096, 'x'), "bad.1CD"));
    }

    void startState_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("Morvane") << true;
        QTest::newRow("MorvanePlain") << false;
    }

    void startState() {
        QFETCH(bool, full);
        // The arrow on the returned object reaches the window itself, while its Dialogs member
        // supplies the answers to file questions and records the messages and errors. That lets a
        // test trigger a command and check at once what was shown.
        const TVariant& v = full ? FullVariant() : PlainVariant();
        TTestWindow f = MakeTestWindow(v);
        QCOMPARE(f->windowTitle(), QStringLiteral("Размеры объектов базы"));
        // The variant's size where the screen has room for it.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(f->size(), MainWindow::StartSize(v, available));
        // StartSize takes the screen area as an argument, so both outcomes can be checked on
        // whatever screen runs the test. At 1920 by 1040 each build gets its own size. At 1024 the
        // width is held to 1008, which cuts the full build's 1221 and also the plain build's 1009,
        // by a single pixel.
        QCOMPARE(MainWindow::StartSize(v, QRect(0, 0, 1920, 1040)), full ? QSize(1221, 727) : QSize(1009, 727));
        QCOMPARE(MainWindow::StartSize(v, QRect(0, 0, 1024, 728)).width(), 1008);
        QStringList menu;
        for (QAction* a : f->menuBar()->actions()) {
            QVERIFY(a->text().contains('&'));
            menu << Caption(a);
        }
        QStringList expectedMenu{"Открыть", "Настройки", "Экспорт"};
        // "Открыть" opens the dialog first; the recent files follow it.
        QCOMPARE(f->OpenMenu()->actions().constFirst(), f->OpenAction());
        QCOMPARE(Caption(f->OpenAction()), QStringLiteral("Открыть файл…"));
        if (full) expectedMenu << "Карта 1СD";
        expectedMenu << "О программе";
        QCOMPARE(menu, expectedMenu);
        QCOMPARE(f->OpenAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(Caption(f->ThousandsAction()), QStringLiteral("Разделять тысячи"));
        QCOMPARE(Caption(f->DeletedScanAction()), QStringLiteral("Анализ удаленных записей (медленно!)"));
        QVERIFY(f->ThousandsAction()->isCheckable() && f->ThousandsAction()->isChecked());
        QVERIFY(f->DeletedScanAction()->isCheckable());
        QCOMPARE(f->DeletedScanAction()->isChecked(), full);
        QStringList exports;
        for (QAction* a : f->ExportMenu()->actions()) {
            if (a->isSeparator()) continue;
            QVERIFY2(a->text().contains('&'), qPrintable(a->text()));
            exports << Caption(a);
            // "Закончить сравнение" is hidden (and so disabled) until a comparison.
            QVERIFY(a->isEnabled() || (!a->isVisible() && a->objectName() == QStringLiteral("endCompareAction")));
        }
        // The three exports, then (after a separator) the snapshot and comparison items.
        QCOMPARE(exports, (QStringList{"HTML…", "RTF (Word)…", "Excel…", "CSV…", "Сохранить снимок…", "Сравнить с…",
                                       "Закончить сравнение", "Excel (таблица)…"}));
        // The plain build has neither the map command nor its panel, and both calls return null
        // there. Any use of them has to stay behind the check for the full build, as on the next
        // line.
        QCOMPARE(f->MapAction() != nullptr, full);
        QCOMPARE(f->MapPanel() != nullptr, full);
        if (full) QVERIFY(!f->MapAction()->isVisible() && !f->MapAction()->isChecked());
        QVERIFY(f->statusBar()->isHidden());

        QStringList settings;
        for (QAction* a : f->SettingsMenu()->actions()) {
            if (a->isSeparator()) continue;
            QVERIFY(a->text().contains('&'));
            settings << Caption(a);
        }
        // Accelerators differ within each menu.
        for (const QMenu* m : {f->SettingsMenu(), f->ExportMenu()}) {
            QSet<QChar> letters;
            for (const QAction* a : m->actions()) {
                if (a->isSeparator()) continue;
                // The accelerator is the character after the first '&'. It is put in lower case
                // because the key does not tell the two cases apart, so "Э" and "э" in one menu
                // would clash.
                const QChar c = a->text().at(a->text().indexOf('&') + 1).toLower();
                QVERIFY2(!letters.contains(c), qPrintable(a->text()));
                letters.insert(c);
            }
        }
        QCOMPARE(f->RerunAction()->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(f->CancelAction()->shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(!f->CancelAction()->isEnabled());
        QCOMPARE(settings, (QStringList{"Разделять тысячи", "Анализ удаленных записей (медленно!)",
                                        "Показывать свободное место", "Сбросить настройки"}));
        QVERIFY(f->ShowFreeAction()->isCheckable() && !f->ShowFreeAction()->isChecked());

        // Column identities stay those of the full build: the plain build's
        // record columns 8 and 9 are never shown, "Свободно" (10) starts
        // hidden; "На диске" (11), "% файла" (12) and "Назначение" (13) are
        // shown, after "Всего" and after "Объект 1С".
        QCOMPARE(f->TreeModel()->columnCount(), 14);
        // Indexed by logical column: entry 1 is the 300 pixels of "Объект 1С" and entry 13 the 220
        // of "Назначение", although the two stand side by side on screen. A hidden section reports
        // a size of 0, so the widths are compared further down, once both switches have brought
        // the columns out.
        const int widths[] = {120, 300, 100, 100, 100, 100, 85, 80, 100, 100, 100, 90, 60, 220};
        QCOMPARE(f->TreeHeader()->visualIndex(colPurpose), f->TreeHeader()->visualIndex(colObject) + 1);
        QCOMPARE(f->TreeHeader()->visualIndex(colDisk), f->TreeHeader()->visualIndex(colTotal) + 1);
        QCOMPARE(f->TreeHeader()->visualIndex(colShare), f->TreeHeader()->visualIndex(colDisk) + 1);
        // The plain build starts without the deleted-record columns; shown,
        // they have their widths too.
        for (int c = 0; c < f->TreeModel()->columnCount(); ++c)
            QCOMPARE(f->TreeHeader()->isSectionHidden(c), c == colFree || (!full && c >= 6 && c <= colFree));
        // No file has been opened yet, so the switch has nothing to analyse and just shows columns
        // 6 and 7. The full build starts with the scan on and must not be switched here, or its
        // columns would disappear.
        if (!full) f->DeletedScanAction()->trigger();
        f->ShowFreeAction()->trigger();
        for (int c = 0; c < f->TreeModel()->columnCount(); ++c) {
            const bool absent = !full && (c == colRecords || c == colRecordLength);
            QCOMPARE(f->TreeHeader()->isSectionHidden(c), absent);
            if (!absent) QCOMPARE(f->TreeHeader()->sectionSize(c), widths[c]);
        }
        f->ShowFreeAction()->trigger();
        QVERIFY(f->TreeHeader()->isSectionHidden(colFree));
        // A section of -1 means that no column carries the sort mark; the first load puts it on
        // the total.
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), -1);
        QVERIFY(f->TreeHeader()->sectionsMovable());
        QCOMPARE(f->Tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(f->Tree()->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(f->Tree()->rootIsDecorated());
        QVERIFY(f->Tree()->uniformRowHeights());
        // "Объект 1С" never grows past 500 pixels.
        f->TreeHeader()->resizeSection(1, 900);
        QCOMPARE(f->TreeHeader()->sectionSize(1), 500);
    }

    // "О программе" names the build and the one version the package and
    // --version carry.
    void aboutBox_data() { startState_data(); }
    void aboutBox() {
        QFETCH(bool, full);
        TTestWindow f = MakeTestWindow(full ? FullVariant() : PlainVariant());
        f->AboutAction()->trigger();
        QCOMPARE(f.Dialogs->Messages.size(), 1);
        // The first line of the recorded message is the name and version; the licences follow in
        // the rest of the text.
        const QString first = f.Dialogs->Messages.first().section('\n', 0, 0);
        QCOMPARE(first, (full ? QStringLiteral("Morvane ") : QStringLiteral("MorvanePlain ")) +
                            QStringLiteral(MORVANE_VERSION));
        // The licence, and every library linked in with its own.
        const QString& text = f.Dialogs->Messages.first();
        for (const char* named :
             {"GPL-3.0-or-later", "Qt 6", "zlib", "libxlsxwriter", "simdjson", "nlohmann-json", "CLI11"})
            QVERIFY2(text.contains(QLatin1String(named)), named);
        QVERIFY(f.Dialogs->Errors.isEmpty());
    }

    void openDialog() {
        // The dialog is configured and its properties are read without being shown, so no window
        // waits for a user. The second half of the test goes through the window with a prepared
        // answer instead.
        QFileDialog dialog;
        ConfigureOpenDialog(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Открытие файла базы"));
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("1CD"));
        QCOMPARE(dialog.nameFilters(), (QStringList{"*.1CD (*.1CD)", "Все файлы (*)"}));
        QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);

        TTestWindow f = MakeTestWindow(FullVariant());
        // An empty path is the answer of a cancelled dialog. The question must have been asked
        // once, and the title, the last file name and the rows stay as they were.
        f.Dialogs->Answers = {QString()};
        f->OpenAction()->trigger();
        QCOMPARE(f.Dialogs->Asked, 1);
        QCOMPARE(f->windowTitle(), QStringLiteral("Размеры объектов базы"));
        QCOMPARE(f->LastFileName(), QString());
        QCOMPARE(f->TreeModel()->rowCount(), 0);
    }

    void runShowsProgressThenTheSortedRows_data() {
        QTest::addColumn<unsigned>("threads");
        QTest::newRow("one thread") << 1u;
        // The configuration is read beside the tables: its step still shows
        // after the last table's, with the bar hidden.
        QTest::newRow("four threads") << 4u;
    }

    void runShowsProgressThenTheSortedRows() {
        QFETCH(unsigned, threads);
        TTestWindow f = MakeTestWindow(FullVariant());
        f->SetThreads(threads);
        // Watches the model's signals throughout the run and aborts the test at the first one that
        // breaks the rules of item models. It has to be attached before the load, or the insertion
        // of the rows would go unchecked.
        QAbstractItemModelTester tester(f->TreeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Visibility is copied at the moment of the signal, because the progress bar is hidden
        // again by the time the run has ended and the checks begin.
        struct Step {
            QString text;
            int position, maximum;
            bool barShown, progressShown;
        };
        std::vector<Step> steps;
        QStringList statuses;
        // For each status text, holds how many table steps had been shown before it. Comparing the
        // counts later proves the order of two separate signals, which the two lists alone could
        // not.
        std::vector<std::size_t> stepsBeforeStatus;
        connect(f.Window.get(), &MainWindow::ProgressStepShown, this, [&](const QString& t, int p, int m) {
            steps.push_back({t, p, m, !f->statusBar()->isHidden(), !f->Progress()->isHidden()});
        });
        connect(f.Window.get(), &MainWindow::StatusShown, this, [&](const QString& t) {
            statuses << t;
            stepsBeforeStatus.push_back(steps.size());
            // A failed check inside this lambda leaves just the lambda, but Qt Test still records
            // the failure and the test does not pass.
            QVERIFY(f->Progress()->isHidden());
        });
        // The trigger returns when the run is over, so the recorded steps are checked right after
        // it with no waiting.
        f.Dialogs->Answers = {olderDb_};
        f->OpenAction()->trigger();
        QVERIFY(f.Dialogs->Errors.isEmpty());

        // Positions count from 0 and the maximum is the last position, so the last table fills the
        // bar. The four tables of this fixture give steps 0, 1, 2 and 3 with a maximum of 3,
        // whatever the number of threads.
        const int last = int(olderLayout_.tables.size()) - 1;
        QCOMPARE(int(steps.size()), last + 1);
        for (int i = 0; i <= last; ++i) {
            QCOMPARE(steps[i].text, QString::fromStdString(olderLayout_.tables[i].name));
            QCOMPARE(steps[i].position, i);
            QCOMPARE(steps[i].maximum, last);
            QVERIFY(steps[i].barShown && steps[i].progressShown);
        }
        QCOMPARE(statuses, (QStringList{"Чтение конфигурации 1С", "Чтение схемы данных"}));
        // Each step is shown once every table is in: the label does not go
        // back to a table's name after it.
        QCOMPARE(stepsBeforeStatus, (std::vector<std::size_t>{std::size_t(last) + 1, std::size_t(last) + 1}));

        QCOMPARE(f->windowTitle(), QStringLiteral("Размеры таблиц: ") + olderDb_);
        QCOMPARE(Absolute(f->LastFileName()), Absolute(olderDb_));
        // The status line tells what the run did.
        QVERIFY(!f->statusBar()->isHidden() && f->Progress()->isHidden());
        // The file size and the time differ between runs, so they are matched by pattern, with a
        // decimal comma and one digit after it. The number of tables and its Russian word form are
        // fixed by the fixture.
        QVERIFY2(QRegularExpression(QStringLiteral("^Готово: 4 таблицы, \\d+,\\d (байт|КБ|МБ) за \\d+,\\d с$"))
                     .match(f->StatusLabel()->text())
                     .hasMatch(),
                 qPrintable(f->StatusLabel()->text()));
        QVERIFY(f->MapAction()->isVisible());
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), 2);
        QCOMPARE(f->TreeHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(TreeDump(*f.Window), ExpectedDump(olderLayout_, true, 10));
        // The override cursor is null when each busy cursor set during the run has been taken
        // back. One left over would keep the whole program under the waiting pointer.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void realDatabasesShowTheExpectedTree() {
        const std::string dir = RealDbDir();
        if (dir.empty()) QSKIP("real sample databases not found");
        const QDir expected(QString::fromStdString(dir) + QStringLiteral("/expected"));
        TTestWindow f = MakeTestWindow(FullVariant());
        QAbstractItemModelTester tester(f->TreeModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QStringList files = expected.entryList({QStringLiteral("*.json")});
        // Without this check an empty or missing folder would let the loop run zero times and the
        // test pass without comparing anything.
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            if (name.endsWith(QStringLiteral(".pages.json"))) continue; // page figures, not a report
            QFile json(expected.filePath(name));
            QVERIFY(json.open(QIODevice::ReadOnly));
            QStringList want;
            ExpectedRows(QJsonDocument::fromJson(json.readAll()).object()["rows"].toArray(), 0, want);
            // Only the last suffix is removed, so dots inside a database's name survive:
            // "a.b.json" leads to "a.b.1CD".
            const QString db = QString::fromStdString(dir) + '/' + QFileInfo(name).completeBaseName() + ".1CD";
            // One window loads the databases one after another, so each load must also replace
            // what the previous one left in the tree.
            f->LoadDatabase(db);
            QVERIFY2(f.Dialogs->Errors.isEmpty(), qPrintable(db));
            QCOMPARE(TreeDump(*f.Window), want.join('\n'));
        }
    }

    void headerClicksFlipTheDirection() {
        TTestWindow f = MakeTestWindow(FullVariant());
        // The header clicks need real section positions, which exist once the window is laid out,
        // so the test shows it and waits until it is exposed.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(olderDb_);
        const QAbstractItemModel& m = *f->TreeModel();
        QVERIFY(SortedBy(m, colTotal, true));

        // The first click on a number column: largest first.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colData));
        // QCOMPARE wants both sides to have the same type, hence the cast of the column constant
        // to int.
        QCOMPARE(f->SortColumn(), int(colData));
        QVERIFY(f->SortDescending());
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), int(colData));
        QCOMPARE(f->TreeHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(SortedBy(m, colData, true));
        // Again: smallest first.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colData));
        QVERIFY(!f->SortDescending());
        QVERIFY(SortedBy(m, colData, false));
        QCOMPARE(f->TreeHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        // Another column: its own order again, whatever the last direction.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colTotal));
        QVERIFY(f->SortDescending());
        QVERIFY(SortedBy(m, colTotal, true));
        // A text column's first click: from А to Я.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colObject));
        QVERIFY(!f->SortDescending());
        QVERIFY(SortedBy(m, colObject, false));
        // Puts the sort on a known column before the right click. Had that click on "Таблица" been
        // taken, the sort column would change and the check below would see it.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colData));
        // Another mouse button does nothing.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colTable), Qt::RightButton);
        QCOMPARE(f->SortColumn(), int(colData));

        // Right of the last column: the direction flips, the mark goes, the
        // rows stay where they are.
        const QStringList before = TopColumn(m, colTable);
        const QPoint empty = EmptyHeaderArea(*f.Window);
        ClickHeader(*f.Window, empty);
        // The sort stood at the data column, largest first. The click on no column leaves -1 as
        // the sort column and turns descending into ascending, which shows in the state alone and
        // not in the rows.
        QCOMPARE(f->SortColumn(), -1);
        QVERIFY(!f->SortDescending());
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), -1);
        QCOMPARE(TopColumn(m, colTable), before);
        // The next click on a column sorts it its own way; the one after turns it round.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colTable));
        QVERIFY(!f->SortDescending());
        QVERIFY(SortedBy(m, colTable, false));
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colTable));
        QVERIFY(f->SortDescending());
        QVERIFY(SortedBy(m, colTable, true));

        // The deleted-record columns, switched off and on again, no longer
        // take clicks: a click on them is a click on no column.
        f->DeletedScanAction()->trigger();
        for (int c = 6; c <= 9; ++c) QVERIFY(f->TreeHeader()->isSectionHidden(c));
        f->DeletedScanAction()->trigger();
        for (int c = 6; c <= 9; ++c) QVERIFY(!f->TreeHeader()->isSectionHidden(c));
        // The run kept the sort by "Таблица", descending.
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), int(colTable));
        QCOMPARE(f->TreeHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(SortedBy(m, colTable, true));
        const QStringList rerun = TopColumn(m, colTable);
        // The sort stood at "Таблица", descending, so treating this click as one on no column must
        // again give -1 and ascending. A sort by records would have set colRecords instead.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colRecords));
        QCOMPARE(f->SortColumn(), -1);
        QVERIFY(!f->SortDescending());
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), -1);
        QCOMPARE(TopColumn(m, colTable), rerun);
        // Not draggable any more; other columns still are.
        const auto drag = [&](int logical, int dx) {
            const QPoint from = SectionCentre(f->TreeHeader(), logical);
            QTest::mousePress(f->TreeHeader()->viewport(), Qt::LeftButton, {}, from);
            // The pointer moves in four steps, as a hand would, so that the header can follow the
            // drag. For -250 pixels the whole-number division gives offsets of -62, -125, -187 and
            // -250, the last being where the button is released.
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(f->TreeHeader()->viewport(), from + QPoint(dx * step / 4, 0));
            QTest::mouseRelease(f->TreeHeader()->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
        };
        // A drag changes a column's visual position and leaves its logical number alone, so the
        // visual positions are what has to be remembered.
        const int recordsAt = f->TreeHeader()->visualIndex(colRecords), blobAt = f->TreeHeader()->visualIndex(colBlob);
        drag(colRecords, -250);
        QCOMPARE(f->TreeHeader()->visualIndex(colRecords), recordsAt);
        drag(colBlob, -250);
        QVERIFY(f->TreeHeader()->visualIndex(colBlob) < blobAt);
        // Puts the column back where it stood, so the resize below works on the starting order.
        // Both arguments of moveSection are visual positions.
        f->TreeHeader()->moveSection(f->TreeHeader()->visualIndex(colBlob), blobAt);
        // Still resizable by the mouse.
        const int x =
            f->TreeHeader()->sectionViewportPosition(colRecords) + f->TreeHeader()->sectionSize(colRecords) - 1;
        // The point is the last pixel inside the column, where the header takes a press as the
        // start of a resize. Pulling it 30 pixels to the right takes the starting width of 100 to
        // 130.
        QTest::mousePress(f->TreeHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        QTest::mouseMove(f->TreeHeader()->viewport(), QPoint(x + 30, 5));
        QTest::mouseRelease(f->TreeHeader()->viewport(), Qt::LeftButton, {}, QPoint(x + 30, 5));
        QCOMPARE(f->TreeHeader()->sectionSize(colRecords), 130);
    }

    void plainHeaderIgnoresClicksOnNoColumn() {
        TTestWindow f = MakeTestWindow(PlainVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(olderDb_);
        QCOMPARE(TreeDump(*f.Window), ExpectedDump(olderLayout_, false, 8));
        QVERIFY(!f->Analysis().AnalysedDeleted());
        const QStringList before = TopColumn(*f->TreeModel(), colTable);
        ClickHeader(*f.Window, EmptyHeaderArea(*f.Window));
        // The same click clears the sort mark and flips the direction in the full build; here the
        // total stays the sort column, largest first.
        QCOMPARE(f->SortColumn(), int(colTotal));
        QVERIFY(f->SortDescending());
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), int(colTotal));
        // Switched on, the two deleted-record columns show, scanned, and
        // clicks on them change nothing.
        f->DeletedScanAction()->trigger();
        QVERIFY(f->Analysis().AnalysedDeleted());
        QVERIFY(!f->TreeHeader()->isSectionHidden(6) && !f->TreeHeader()->isSectionHidden(7));
        QCOMPARE(TreeDump(*f.Window), ExpectedDump(olderLayout_, true, 8));
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colDeletedCount));
        QCOMPARE(f->SortColumn(), int(colTotal));
        QCOMPARE(TopColumn(*f->TreeModel(), colTable), before);
        // A clickable column works as in the full build.
        ClickHeader(*f.Window, SectionCentre(f->TreeHeader(), colBlob));
        QCOMPARE(f->SortColumn(), int(colBlob));
        QVERIFY(f->SortDescending());
    }

    void thousandsSwitchReformats() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->LoadDatabase(olderDb_);
        // The index is used again after each switch, which works because the switch changes the
        // texts without resetting the model or moving its rows. A plain QModelIndex is not kept up
        // to date across such changes.
        const QModelIndex big = f->TreeModel()->index(0, colTotal);
        const uint64_t total = f->TreeModel()->NodeOf(big)->Row.TotalSize;
        // Below 1000 the text is the same with and without separators, and the comparisons that
        // follow would prove nothing.
        QVERIFY(total >= 1000);
        QCOMPARE(big.data().toString(), Sep(total));
        f->ThousandsAction()->trigger();
        QVERIFY(!f->ThousandsAction()->isChecked());
        QCOMPARE(big.data().toString(), QString::number(total));
        QVERIFY(big.data(Qt::ToolTipRole).toString().startsWith(QString::number(total) + QStringLiteral(" (")));
        f->ThousandsAction()->trigger();
        QCOMPARE(big.data().toString(), Sep(total));
    }

    void deletedSwitchRerunsTheAnalysis() {
        TTestWindow f = MakeTestWindow(FullVariant());
        // Before any run it only hides and shows the columns.
        f->DeletedScanAction()->trigger();
        QVERIFY(f->TreeHeader()->isSectionHidden(6));
        QCOMPARE(f->LastFileName(), QString());
        QCOMPARE(f->TreeModel()->rowCount(), 0);
        QVERIFY(f.Dialogs->Errors.isEmpty());
        f->DeletedScanAction()->trigger();
        QVERIFY(!f->TreeHeader()->isSectionHidden(6));

        f->LoadDatabase(newerDb_);
        QVERIFY(f->Analysis().AnalysedDeleted());
        QCOMPARE(TreeDump(*f.Window), ExpectedDump(newerLayout_, true, 10));
        // The counter is connected after the first load, so it counts the steps of the new run
        // alone: one per table.
        int steps = 0;
        connect(f.Window.get(), &MainWindow::ProgressStepShown, this, [&] { ++steps; });
        f->DeletedScanAction()->trigger();
        QCOMPARE(steps, int(newerLayout_.tables.size())); // a new run
        QVERIFY(!f->Analysis().AnalysedDeleted());
        // The dump covers columns 6 to 9 even though the header hides them now, so it also proves
        // that the deleted figures went back to zero and were not merely put out of sight.
        QCOMPARE(TreeDump(*f.Window), ExpectedDump(newerLayout_, false, 10));
        for (int c = 6; c <= 9; ++c) QVERIFY(f->TreeHeader()->isSectionHidden(c));
    }

    // A file that is not a database says which file and why; what was shown
    // stays: rows, sort, title, map.
    void badHeaderNamesTheFileAndKeepsWhatWasShown() {
        const QString empty = QString::fromStdString(WriteTempFile(fx::Bytes(), "empty.1CD"));
        const QString text = QString::fromStdString(WriteTempFile(fx::Bytes(2000, 'a'), "text.1CD"));
        // Twelve bytes that begin with the right signature, the other four being zero. The
        // signature check passes, and the file is refused for ending before the 20 bytes of its
        // header, which is a different message from the one for the text file.
        fx::Bytes cut(12, 0);
        std::memcpy(cut.data(), "1CDBMSV8", 8);
        const QString shortHeader = QString::fromStdString(WriteTempFile(cut, "short.1CD"));
        struct Case {
            QString file, cause;
        };
        const Case cases[] = {
            {badDb_, QStringLiteral("не является базой 1С:Предприятия: нет подписи 1CDBMSV8")},
            {text, QStringLiteral("не является базой 1С:Предприятия: нет подписи 1CDBMSV8")},
            {empty, QStringLiteral("пустой файл")},
            {shortHeader, QStringLiteral("обрезан: заголовок занимает 12 байт из 20")},
        };
        for (const Case& c : cases) {
            // A new window for each file, so nothing has been shown before the failure and the
            // start title and the empty tree are what must remain.
            TTestWindow f = MakeTestWindow(FullVariant());
            f.Dialogs->Answers = {c.file};
            f->OpenAction()->trigger();
            QCOMPARE(f.Dialogs->Errors,
                     QStringList{QStringLiteral("Ошибка чтения БД \"") + c.file + QStringLiteral("\": ") + c.cause});
            QCOMPARE(f->TreeModel()->rowCount(), 0);
            QCOMPARE(f->windowTitle(), QStringLiteral("Размеры объектов базы"));
            QCOMPARE(Absolute(f->LastFileName()), Absolute(c.file)); // nothing shown: the switch retries it
            QVERIFY(!f->MapAction()->isVisible());
            QCOMPARE(QApplication::overrideCursor(), nullptr);
        }

        TTestWindow f = MakeTestWindow(FullVariant());
        f->LoadDatabase(olderDb_);
        // The first click builds the map and the second returns to the tree, while the built map
        // stays in memory. That gives the failed load something to leave untouched besides the
        // rows.
        f->MapAction()->trigger();
        QVERIFY(f->Map());
        f->MapAction()->trigger();
        const QString before = TreeDump(*f.Window);
        f->LoadDatabase(badDb_);
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QVERIFY(f.Dialogs->Errors[0].contains(badDb_));
        QCOMPARE(TreeDump(*f.Window), before);
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), int(colTotal));
        QCOMPARE(f->windowTitle(), QStringLiteral("Размеры таблиц: ") + olderDb_);
        QCOMPARE(f->ShownFileName(), olderDb_);
        QCOMPARE(Absolute(f->LastFileName()), Absolute(olderDb_)); // F5 and the switches mean the file shown
        QVERIFY(f->Map());
        QVERIFY(!f->SpaceLabel()->isHidden());
        // The switch reruns the file shown, not the failed one.
        f->DeletedScanAction()->trigger();
        // Still the one error from the failed load: the rerun read the file on show and brought no
        // second message.
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QCOMPARE(f->ShownFileName(), olderDb_);
    }

    void otherErrorsReachTheErrorBoxAndTheProgramGoesOn() {
        TTestWindow f = MakeTestWindow(FullVariant());
        const QString missing = QStringLiteral("/nonexistent/folder/1Cv8.1CD");
        // The two answers are used up in order, one per trigger: the missing file first, then a
        // good one. The second load shows that the failure left the window in working order.
        f.Dialogs->Answers = {missing, olderDb_};
        f->OpenAction()->trigger();
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QVERIFY(f.Dialogs->Errors[0] != QStringLiteral("Ошибка чтения БД"));
        QVERIFY(!f.Dialogs->Errors[0].isEmpty());
        QCOMPARE(Absolute(f->LastFileName()), Absolute(missing));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        f->OpenAction()->trigger();
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QCOMPARE(f->TreeModel()->rowCount(), int(olderLayout_.tables.size()));
    }

    // A FIFO picked as the database is refused at once, saying what it is,
    // and the previous file's rows stay.
    void aFifoIsRefusedWithoutWaiting() {
#ifdef _WIN32
        QSKIP("Windows has no FIFO; its file source refuses pipes and devices (WinPlatformTests)");
#else
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo.1CD"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        TTestWindow f = MakeTestWindow(FullVariant());
        f->LoadDatabase(olderDb_);
        QVERIFY(f->TreeModel()->rowCount() > 0);
        // Should the open wait for a writer, one comes after a while: the test
        // then fails on the message instead of hanging.
        std::atomic<bool> done{false};
        // Waits up to 100 times 50 milliseconds, about five seconds, and looks at the flag each
        // time, so a prompt refusal ends the thread early. The flag is atomic because two threads
        // use it.
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!done) {
                // Opening a FIFO for writing without blocking fails at once when nobody is
                // reading, so the watchdog cannot hang itself. If the program is waiting for a
                // writer, this open releases it and the close gives it the end of the file.
                const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
        });
        f.Dialogs->Answers = {fifo};
        f->OpenAction()->trigger();
        // The flag is set and the thread joined before the next check. A failed QCOMPARE returns
        // from the function, and destroying a std::thread that is still joinable ends the whole
        // program.
        done = true;
        watchdog.join();
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QVERIFY2(f.Dialogs->Errors[0].contains(QStringLiteral("именованный канал (FIFO)")),
                 qPrintable(f.Dialogs->Errors[0]));
        QVERIFY2(f.Dialogs->Errors[0].contains(fifo), qPrintable(f.Dialogs->Errors[0]));
        // The rows of the file shown stay.
        QCOMPARE(f->TreeModel()->rowCount(), int(olderLayout_.tables.size()));
        QCOMPARE(Absolute(f->LastFileName()), Absolute(olderDb_));
#endif
    }

    void mapFollowsTheAnalysedFile() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->resize(1221, 727);
        f->LoadDatabase(olderDb_);
        f->MapAction()->trigger();
        QVERIFY(f->MapAction()->isChecked());
        QVERIFY(f->Tree()->isHidden());
        QVERIFY(!f->MapPanel()->isHidden());
        QVERIFY(f->Map());
        QCOMPARE(QString::fromStdString(f->Map()->FileName()), olderDb_);
        QCOMPARE(f->Map()->PageCountOf(), std::size_t(olderLayout_.pageCount));
        // Compares addresses: the grid draws from the map's own entries and not from a copy.
        // Whoever replaces the map must therefore give the grid the new entries as well.
        QCOMPARE(f->MapPanel()->Grid->Entries(), &f->Map()->Entries());
        // Page 0 the header colour, 1 and 2 service pages, then each kind of the first table.
        const auto colourOf = [&](std::size_t page) {
            // The column count is read on each call, so the lambda still finds a page after the
            // map has re-flowed. With 50 columns, page 120 lies in column 20 of row 2.
            const std::size_t cols = f->MapPanel()->Grid->ColCount();
            return f->MapPanel()->Grid->CellColour(page % cols, page / cols);
        };
        QCOMPARE(colourOf(0), ColourOf(DefaultMapPalette(), TMapColour::Header));
        QCOMPARE(colourOf(1), ColourOf(DefaultMapPalette(), TMapColour::Service));
        QCOMPARE(colourOf(2), ColourOf(DefaultMapPalette(), TMapColour::Service));
        QCOMPARE(colourOf(olderLayout_.tables[0].data.dataPages[0]), ColourOf(DefaultMapPalette(), TMapColour::Data));
        QCOMPARE(colourOf(olderLayout_.tables[0].index.dataPages[0]), ColourOf(DefaultMapPalette(), TMapColour::Index));
        QCOMPARE(colourOf(olderLayout_.tables[0].blob.dataPages[0]), ColourOf(DefaultMapPalette(), TMapColour::Blob));

        // The map re-flows when the window changes width.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        // The new size reaches the grid through events, so the comparison is repeated until it
        // holds or times out. The expected count is a whole-number division: a cell that fits only
        // in part at the right edge is not counted.
        QTRY_COMPARE(f->MapPanel()->Grid->ColCount(),
                     std::size_t(f->MapPanel()->Grid->viewport()->width() / f->MapPanel()->Grid->CellSize()));
        const std::size_t wide = f->MapPanel()->Grid->ColCount();
        f->resize(900, 600);
        QTRY_VERIFY(f->MapPanel()->Grid->ColCount() < wide);
        QCOMPARE(f->MapPanel()->Grid->ColCount(),
                 std::size_t(f->MapPanel()->Grid->viewport()->width() / f->MapPanel()->Grid->CellSize()));
        QCOMPARE(colourOf(0), ColourOf(DefaultMapPalette(), TMapColour::Header));
        QCOMPARE(colourOf(olderLayout_.tables[0].data.dataPages[0]), ColourOf(DefaultMapPalette(), TMapColour::Data));

        f->MapAction()->trigger();
        QVERIFY(!f->Tree()->isHidden());
        QVERIFY(f->MapPanel()->isHidden());
        // Going to the tree and back must give the same object, so the pointer itself is compared
        // and not the map's contents.
        const TDBMap* first = f->Map();
        f->MapAction()->trigger();
        QCOMPARE(f->Map(), first); // same file: not built again

        // Another database: the next click builds the map of that file.
        f->MapAction()->trigger();
        f->LoadDatabase(newerDb_);
        f->MapAction()->trigger();
        QCOMPARE(QString::fromStdString(f->Map()->FileName()), newerDb_);
        QCOMPARE(f->Map()->PageSize(), 8192u);
        QCOMPARE(f->Map()->PageCountOf(), std::size_t(newerLayout_.pageCount));
        QVERIFY(f.Dialogs->Errors.isEmpty());
    }

    void mapBeforeAnyDatabase() {
        TTestWindow f = MakeTestWindow(FullVariant());
        // The command is hidden until a database has been read, so it is made visible by hand to
        // reach a click without a file. The panel opens all the same, but no map is built.
        f->MapAction()->setVisible(true);
        f->MapAction()->trigger();
        QCOMPARE(f.Dialogs->Messages, QStringList{"Вначале нужно открыть базу"});
        QVERIFY(!f->MapPanel()->isHidden());
        QVERIFY(!f->Map());
    }

    void droppedDatabaseOpens() {
        TTestWindow f = MakeTestWindow(FullVariant());
        // The drag and drop events keep a pointer to the mime data without owning it, so the data
        // must live until the events have been handled.
        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"))});
        QDragEnterEvent refuse(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, {});
        QApplication::sendEvent(f.Window.get(), &refuse);
        QVERIFY(!refuse.isAccepted());

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(olderDb_)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.Window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f.Window.get(), &drop);
        // The file may be opened after the drop event has returned, so the name is polled instead
        // of being compared once.
        QTRY_COMPARE(Absolute(f->LastFileName()), Absolute(olderDb_));
        QCOMPARE(f->TreeModel()->rowCount(), int(olderLayout_.tables.size()));
    }
};

// Supplies a main function with the QApplication that widgets need and runs the tests in it. The
// moc output is included after it because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
