// The analysis on its worker thread as the user meets it: the window answers
// while a slow file is read, Esc, "Отмена" and closing stop the run at once
// and keep what was shown; a rerun keeps the user's expansion, selection,
// sort and scroll; the map follows the tree's file; the name column and the
// header titles are readable; dialogs speak Russian.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <thread>

#include "ui/CorePath.h"
#include "analysis/map/DBMap.h"
#include "cli/Demo.h"
#include "tests/ui/WindowFixture.h"
#include "ui/MapPanel.h"
#include "tests/ui/ModelDump.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "ui/SystemErrors.h"
#include "ui/Translations.h"
#include "ui/TreeHeader.h"
#include "ui/TreeState.h"
#include "tests/ui/UiFixtures.h"
#include "ui/UserDialogs.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// A database on a slow disk: every read waits a while first.
class TSlowSource final : public TByteSource {
public:
    // Members are initialised in declaration order, so image_ must stay declared before inner_:
    // the parameter is already empty after the move, and inner_ is built over the bytes image_
    // keeps alive. Sharing the image lets every run have its own source without a copy of the
    // bytes.
    TSlowSource(std::shared_ptr<const fx::Bytes> image, std::chrono::milliseconds delay)
        : image_(std::move(image)), inner_(std::span<const uint8_t>(*image_)), delay_(delay) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        // The wait is per call whatever the size asked for, so a run's length grows with its
        // number of reads. A stop cannot cut a sleep short, so the delay has to stay small against
        // the 200 ms the tests allow for stopping.
        std::this_thread::sleep_for(delay_);
        return inner_.ReadAt(offset, out);
    }

private:
    std::shared_ptr<const fx::Bytes> image_;
    TMemorySource inner_;
    std::chrono::milliseconds delay_;
};

// Many tables, so that a run on the slow source takes seconds.
fx::DbLayout ManyTables(int count) {
    fx::DbLayout s;
    // The names run from _Reference100 up and never repeat: a count of 60 ends at _Reference159.
    for (int i = 0; i < count; ++i)
        s.tables.push_back(NamedTable("_Reference" + std::to_string(100 + i), 30, 3, true, true));
    return s;
}

// Ticks every 10 ms and keeps the longest gap it saw between two ticks.
class TProbe {
public:
    // The timer ticks only while the thread that made the probe handles its events, so a long gap
    // means the window was not answering. The first tick merely starts the clock; each later one
    // takes the time since the last and starts it anew. If events stand still for 70 ms, the next
    // tick records a gap of at least 70.
    TProbe() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (clock_.isValid())
                longest_ = std::max(longest_, clock_.restart());
            else
                clock_.start();
        });
        timer_.start();
    }
    // Counts finished gaps only: a block still going on shows up with the tick that ends it.
    qint64 Longest() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Three columns are enough to tell one file's tree from another's and to see that a cancelled run
// left the rows alone.
QString Dump(const MainWindow& w) { return DumpModel(*w.TreeModel(), {colTable, colTotal, colData}); }

bool HasLatin(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

} // namespace

// The database files and the slow image are made once in initTestCase and only read afterwards.
// Each test makes its own window, so sort, selection and the source factory never pass from one
// test to the next.
class RunTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString smallDb_, demoDb_, otherDb_;
    const QString slowDb_ = QStringLiteral("/slow/disk/big.1CD"); // served by the slow source only
    std::shared_ptr<const fx::Bytes> slowImage_;

    // The window reads slowDb_ through the slow source, every other file as usual.
    void UseSlowDisk(MainWindow& w, int delayMs) {
        // The factory is called later, by LoadDatabase, so it holds copies of all it needs: the
        // shared image, the path and the delay. It refers neither to this function's locals nor to
        // the test object.
        auto image = slowImage_;
        const std::string slow = CorePath(slowDb_);
        w.SetSourceFactory([image, slow, delayMs](const std::string& path) -> std::shared_ptr<TByteSource> {
            // The comparison is exact, so both sides must have the form CorePath gives. Each call
            // makes a new source over the one shared image.
            if (path == slow) return std::make_shared<TSlowSource>(image, std::chrono::milliseconds(delayMs));
            return OpenFileSource(path);
        });
    }

    // Loads the slow file; at afterMs, do runs; returns the milliseconds from
    // then until the run had ended.
    qint64 StopSlowRunWith(MainWindow& w, int afterMs, const std::function<void()>& stop) {
        // Stays invalid until the stop is really asked for, which is how the end of the function
        // tells whether that happened.
        QElapsedTimer since;
        // Queued before the load because LoadDatabase returns only when the run has ended,
        // handling events meanwhile; the shot fires inside that call. The lambda refers to locals
        // of this function, so afterMs must be shorter than the run.
        QTimer::singleShot(afterMs, &w, [&] {
            // A failure here leaves only the lambda: the clock is never started, the function
            // gives -1, and the callers' check for latency >= 0 fails too.
            QVERIFY(w.Running());
            // Started before stop() so that the time the stop itself takes is counted.
            since.start();
            stop();
        });
        w.LoadDatabase(slowDb_);
        return since.isValid() ? since.elapsed() : -1;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Qt Test calls this once before the first test. The same sample goes into two files of
        // different layouts, so tests can move from one file to another and tell them apart by
        // path.
        smallDb_ = QString::fromStdString(WriteTempFile(fx::BuildImage(SampleDb(fx::Layout::Older)), "small.1CD"));
        otherDb_ = QString::fromStdString(WriteTempFile(fx::BuildImage(SampleDb(fx::Layout::Newer)), "other.1CD"));
        demoDb_ = dir_.filePath(QStringLiteral("Demo.1CD"));
        cli::MakeDemoDatabase(QFile::encodeName(demoDb_).toStdString());
        // The 60 comes back in the tests below: as the total in the progress text, as the row
        // count and in the final status line.
        slowImage_ = std::make_shared<const fx::Bytes>(fx::BuildImage(ManyTables(60)));
    }

    void windowAnswersAndEscCancelsKeepingThePreviousTree() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->show();
        // Active, not merely exposed as in the other tests: Qt matches a window's shortcuts only
        // while that window is active, and this test presses Esc.
        QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
        f->LoadDatabase(smallDb_);
        const QString before = Dump(*f.Window);
        QVERIFY(!before.isEmpty());
        UseSlowDisk(*f.Window, 5);

        // While the slow file is read: the old rows stay, the commands that
        // would start another run wait, the progress line tells the bytes.
        int rowsDuring = -1;
        bool openEnabled = true, cancelShown = false;
        QString bytesLine, tablesText;
        // The lambda only takes samples; they are checked after the load, where a failed check
        // ends the test and not just the lambda.
        QTimer::singleShot(250, f.Window.get(), [&] {
            rowsDuring = f->TreeModel()->rowCount();
            openEnabled = f->OpenAction()->isEnabled();
            cancelShown = !f->CancelButton()->isHidden();
        });
        // The three timers fire at 250, 1300 and 1500 ms within one LoadDatabase call, so the slow
        // run has to last longer than 1.5 seconds for all of them to see it.
        QTimer::singleShot(1300, f.Window.get(), [&] {
            bytesLine = f->BytesLabel()->text();
            tablesText = f->Progress()->text();
        });
        // Made after the small file was loaded, so only the slow run is measured.
        TProbe probe;
        const qint64 latency =
            StopSlowRunWith(*f.Window, 1500, [&] { QTest::keyClick(f.Window.get(), Qt::Key_Escape); });
        // With a tick due every 10 ms, 100 ms is about ten ticks missed in a row.
        QVERIFY2(probe.Longest() <= 100, qPrintable(QString::number(probe.Longest())));
        QVERIFY2(latency >= 0 && latency < 200, qPrintable(QString::number(latency)));

        // The count of the old file's tables, taken during the run; rows of the slow file showing
        // up early would change it.
        QCOMPARE(rowsDuring, int(SampleDb(fx::Layout::Older).tables.size()));
        QVERIFY(!openEnabled);
        QVERIFY(cancelShown);
        QVERIFY2(bytesLine.startsWith(QStringLiteral("прочитано ")) && bytesLine.contains(QStringLiteral("/с")) &&
                     bytesLine.contains(QStringLiteral("осталось не более")),
                 qPrintable(bytesLine));
        // Matches texts such as "12 из 60": tables done out of all tables.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ из 60$")).match(tablesText).hasMatch(),
                 qPrintable(tablesText));

        QCOMPARE(Dump(*f.Window), before);
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Анализ отменён"));
        QVERIFY(!f->statusBar()->isHidden());
        QVERIFY(f->CancelButton()->isHidden());
        QCOMPARE(f->windowTitle(), QStringLiteral("Размеры таблиц: ") + smallDb_);
        QCOMPARE(f->LastFileName(), smallDb_); // a rerun means the file shown
        QVERIFY(f->OpenAction()->isEnabled());
        QVERIFY(!f->CancelAction()->isEnabled());
        QVERIFY(f.Dialogs->Errors.isEmpty());
        // Qt keeps override cursors on a stack, so null means that every one set for the run was
        // taken off again, on the cancelled path too.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void cancelButtonOnAnEmptyWindow() {
        TTestWindow f = MakeTestWindow(PlainVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        UseSlowDisk(*f.Window, 5);
        // The click goes to the button while LoadDatabase is still on the stack, so it also shows
        // that the button is usable during a run.
        const qint64 latency =
            StopSlowRunWith(*f.Window, 300, [&] { QTest::mouseClick(f->CancelButton(), Qt::LeftButton); });
        QVERIFY2(latency >= 0 && latency < 200, qPrintable(QString::number(latency)));
        QCOMPARE(f->TreeModel()->rowCount(), 0);
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Анализ отменён"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Размеры объектов базы"));
        // Nothing was shown, so the next run is the same file again.
        QCOMPARE(f->LastFileName(), slowDb_);
        // Unhindered, the slow file gives all its rows.
        UseSlowDisk(*f.Window, 0);
        // The zero delay came with a new factory for the same path, so this also shows that a
        // cancelled run does not hinder a full one after it in the same window.
        f->LoadDatabase(slowDb_);
        QCOMPARE(f->TreeModel()->rowCount(), 60);
        QVERIFY(f->StatusLabel()->text().startsWith(QStringLiteral("Готово: 60 таблиц, ")));
    }

    void closingDuringARunStopsItAndCloses() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        UseSlowDisk(*f.Window, 5);
        // The window is asked to close from inside its own LoadDatabase call, which must still
        // return properly. The fixture holds the window, so it can be looked at afterwards.
        const qint64 latency = StopSlowRunWith(*f.Window, 300, [&] { f->close(); });
        QVERIFY2(latency >= 0 && latency < 200, qPrintable(QString::number(latency)));
        // Hiding may come only with events handled after LoadDatabase has returned, so the check
        // repeats for up to 200 ms while events are processed.
        QTRY_VERIFY_WITH_TIMEOUT(f->isHidden(), 200);
        QVERIFY(!f->Running());
    }

    void failureOnTheWorkerReachesTheErrorBox() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f.Dialogs->Answers = {QStringLiteral("/nonexistent/folder/1Cv8.1CD")};
        f->OpenAction()->trigger();
        QCOMPARE(f.Dialogs->Errors.size(), 1);
#ifdef _WIN32
        // Windows tells a missing folder from a missing file, while POSIX has the one error ENOENT
        // for both, so the expected words differ although the path is the same.
        const QString reason = QStringLiteral("путь не найден");
#else
        const QString reason = QStringLiteral("файл или папка не найдены (No such file or directory)");
#endif
        QVERIFY2(f.Dialogs->Errors[0].contains(reason), qPrintable(f.Dialogs->Errors[0]));
        QVERIFY(!f->Running());
    }

    void rerunKeepsExpansionSelectionSortAndScroll() {
        // Pointers to the two getters, so one body tests both ways to run again: switching the
        // deleted scan and the plain rerun.
        for (QAction* (MainWindow::*rerun)() const : {&MainWindow::DeletedScanAction, &MainWindow::RerunAction}) {
            TTestWindow f = MakeTestWindow(FullVariant());
            f->resize(1221, 300); // short, so the tree scrolls
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
            f->LoadDatabase(demoDb_);
            TRowModel& m = *f->TreeModel();
            // Open every group, select two rows, sort by "Размер данных"
            // (largest first), scroll down.
            QStringList groups;
            for (int r = 0; r < m.rowCount(); ++r)
                if (m.hasChildren(m.index(r, 0))) {
                    f->Tree()->expand(m.index(r, 0));
                    groups << NodeKey(m.NodeOf(m.index(r, 0)));
                }
            // Two at least, because the collapse below may close one of them, and an open group
            // must remain for the comparison of expansion to mean anything.
            QVERIFY(groups.size() >= 2);
            // A real click, 20 pixels into the section and halfway down, so the sort goes through
            // the header as it does for the user. The first click on this size column must sort
            // largest first.
            QTest::mouseClick(f->TreeHeader()->viewport(), Qt::LeftButton, {},
                              {f->TreeHeader()->sectionViewportPosition(colData) + 20, f->TreeHeader()->height() / 2});
            QCOMPARE(f->SortColumn(), int(colData));
            QVERIFY(f->SortDescending());
            f->Tree()->collapse(m.index(0, 0)); // the first row after sorting, whatever it is
            f->Tree()->selectionModel()->select(m.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // The Select flag adds row 4 to row 2 instead of replacing it, which gives the two
            // selected rows required below.
            f->Tree()->selectionModel()->setCurrentIndex(m.index(4, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // The middle of the range is neither the top a fresh tree starts at nor the bottom a
            // too large value is clamped to, so only a scroll that was really restored matches.
            f->Tree()->verticalScrollBar()->setValue(f->Tree()->verticalScrollBar()->maximum() / 2);
            QVERIFY(f->Tree()->verticalScrollBar()->value() > 0);
            // Taken after the sort, the selection and the scroll, as it must hold the state the
            // rerun starts from.
            TTreeState before = SaveTreeState(*f->Tree(), m);
            const QString order = DumpModel(m, {colTable});
            QVERIFY(before.Selected.size() == 2 && !before.Top.isEmpty());

            (f.Window.get()->*rerun)()->trigger();
            // The deleted scan is a switch: the first trigger turns it off and runs, the second
            // turns it on and runs again. The state has to survive both runs, and the last one has
            // the same rows as at the start, so the order can be compared.
            if (rerun == &MainWindow::DeletedScanAction) {
                QVERIFY(!f->Analysis().AnalysedDeleted());
                f->DeletedScanAction()->trigger(); // and on again
            }
            QVERIFY(f->Analysis().AnalysedDeleted());
            // Saved states are compared, not model indexes from before the rerun, since plain
            // indexes do not outlive a model reset.
            const TTreeState after = SaveTreeState(*f->Tree(), m);
            QCOMPARE(after.Expanded, before.Expanded);
            QCOMPARE(after.Selected, before.Selected);
            QCOMPARE(after.Current, before.Current);
            QCOMPARE(after.Top, before.Top);
            QCOMPARE(f->SortColumn(), int(colData));
            QVERIFY(f->SortDescending());
            // The arrow in the header is separate from the window's own sort column, so it is
            // checked by itself.
            QCOMPARE(f->TreeHeader()->sortIndicatorSection(), int(colData));
            QCOMPARE(DumpModel(m, {colTable}), order);

            // Another file: nothing open, in the sort chosen last.
            f->LoadDatabase(smallDb_);
            // The sort belongs to the window and outlives a change of file; the expansion belongs
            // to the file's rows and does not.
            QCOMPARE(f->SortColumn(), int(colData));
            QVERIFY(SaveTreeState(*f->Tree(), m).Expanded.isEmpty());
        }
    }

    void mapFollowsTheFileAndNamesIt() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(smallDb_);
        f->MapAction()->trigger();
        QVERIFY(f->Map());
        QCOMPARE(QString::fromStdString(f->Map()->FileName()), smallDb_);
        QVERIFY(!f->MapPanel()->FileLabel->isHidden());
        QVERIFY(f->MapPanel()->FileLabel->text().endsWith(smallDb_));
        // Shown while another file opens: rebuilt for it at once.
        f->LoadDatabase(otherDb_);
        QVERIFY(f->Map());
        QCOMPARE(QString::fromStdString(f->Map()->FileName()), otherDb_);
        // Addresses are compared: the grid points into the map's own entries, so it has to be
        // pointed anew whenever the map is rebuilt.
        QCOMPARE(f->MapPanel()->Grid->Entries(), &f->Map()->Entries());
        QVERIFY(f->MapPanel()->FileLabel->text().endsWith(otherDb_));
        QVERIFY(f->MapAction()->isChecked());
        // Hidden while another file opens: the old map goes.
        f->MapAction()->trigger();
        f->LoadDatabase(smallDb_);
        QVERIFY(!f->Map());
        // The grid must let go of the entries together with the map, or it would point at entries
        // that are gone.
        QCOMPARE(f->MapPanel()->Grid->Entries(), nullptr);
        // A cancelled run changes nothing, the map included.
        f->MapAction()->trigger();
        // The address is kept to show that the very same map stays after the cancel, not an equal
        // one built again.
        const TDBMap* shown = f->Map();
        UseSlowDisk(*f.Window, 5);
        StopSlowRunWith(*f.Window, 200, [&] { f->CancelAnalysis(); });
        QCOMPARE(f->Map(), shown);
        QCOMPARE(QString::fromStdString(f->Map()->FileName()), smallDb_);
    }

    // The map is made of the tables the analysis read, through the source the
    // run was given: a database only that source serves gets its map.
    void mapTakesTheAnalysisTables() {
        // BuildImage also fills in where it put each table's pages, which gives the expected page
        // count and labels below without reading them from the map.
        fx::DbPlacement layout;
        auto image = std::make_shared<const fx::Bytes>(fx::BuildImage(SampleDb(fx::Layout::Older), &layout));
        const QString onlyThere = QStringLiteral("/served/by/the/run/only.1CD");
        TTestWindow f = MakeTestWindow(FullVariant());
        const std::string path = CorePath(onlyThere);
        // All other paths go to the disk, where this file does not exist. A map that opened the
        // file by its name would fail and leave an error box.
        f->SetSourceFactory([image, path](const std::string& p) -> std::shared_ptr<TByteSource> {
            if (p == path) return std::make_shared<TMemorySource>(*image);
            return OpenFileSource(p);
        });
        f->LoadDatabase(onlyThere);
        QCOMPARE(f->ShownFileName(), onlyThere);
        f->MapAction()->trigger();
        QVERIFY(f.Dialogs->Errors.isEmpty());
        QVERIFY(f->Map());
        QCOMPARE(f->Map()->PageCountOf(), std::size_t(layout.pageCount));
        const auto& t = layout.tables[0];
        // The entries are indexed by page number. The page looked at is the first data page of the
        // first table, and its text must be that table's name followed by " данные".
        QCOMPARE(std::string(f->Map()->Entries()[t.data.dataPages[0]].Data), t.name + " данные");
        QCOMPARE(f->MapPanel()->Grid->Entries(), &f->Map()->Entries());
    }

    void nameColumnFitsAndTitlesShowWhole() {
        for (const TVariant* v : {&FullVariant(), &PlainVariant()}) {
            TTestWindow f = MakeTestWindow(*v);
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
            // The action is a switch, so it is triggered only when off; both variants then load
            // the demo with the deleted scan on.
            if (!f->DeletedScanAction()->isChecked()) f->DeletedScanAction()->trigger();
            f->LoadDatabase(demoDb_);
            const TRowModel& m = *f->TreeModel();
            const QFontMetrics fm = f->Tree()->fontMetrics();
            int longest = 0;
            QString longestName;
            // A std::function because the lambda calls itself by name; it goes through the model,
            // so rows in collapsed groups count too.
            const std::function<void(const QModelIndex&, int)> visit = [&](const QModelIndex& parent, int depth) {
                for (int r = 0; r < m.rowCount(parent); ++r) {
                    const QModelIndex i = m.index(r, 0, parent);
                    // A top row already stands one indentation step in, its child two. With a step
                    // of 20 pixels, a child's name 150 pixels wide needs 190.
                    const int w = fm.horizontalAdvance(i.data().toString()) + (depth + 1) * f->Tree()->indentation();
                    if (w > longest) {
                        longest = w;
                        longestName = i.data().toString();
                    }
                    visit(i, depth + 1);
                }
            };
            visit({}, 0);
            QVERIFY2(f->TreeHeader()->sectionSize(colTable) >= longest, qPrintable(longestName));
            // The fit has an upper limit, so a very long name cannot push the other columns out of
            // view.
            QVERIFY(f->TreeHeader()->sectionSize(colTable) <= 420);
            // The other columns keep their widths; every title shows whole.
            const int widths[] = {120, 300, 100, 100, 100, 100, 85, 80, 100, 100};
            // Starts at 1 because the name column is fitted to its contents and has no fixed
            // width.
            for (int c = 1; c < f->TreeModel()->columnCount(); ++c) {
                if (f->TreeHeader()->isSectionHidden(c)) continue;
                QCOMPARE(f->TreeHeader()->sectionSize(c), c < 10 ? widths[c] : ColumnInfo(c).Width);
                const QString shown = f->TreeHeader()->ShownTitle(c);
                QVERIFY2(!shown.contains(QChar(0x2026)), qPrintable(shown));
                // A title may be broken into lines but not changed: with the break turned back
                // into a space it must be the column's full title.
                QCOMPARE(QString(shown).replace('\n', ' '), QString::fromUtf8(ColumnInfo(c).Title));
            }
            QVERIFY(f->TreeHeader()->height() >= 2 * f->TreeHeader()->fontMetrics().lineSpacing());
        }
    }

    void wrapTitleBreaksAtTheBestSpace() {
        const QFontMetrics fm(QApplication::font());
        const QString t = QStringLiteral("Размер индексов");
        // Room exactly as wide as the title is enough, so the limit is inclusive.
        QCOMPARE(WrapTitle(t, fm, fm.horizontalAdvance(t)), t);
        QCOMPARE(WrapTitle(t, fm, fm.horizontalAdvance(QStringLiteral("индексов"))),
                 QStringLiteral("Размер\nиндексов"));
        // Of two spaces, the one that keeps the wider line shortest.
        const QString three = QStringLiteral("Кол-во удал-х записей");
        // Breaking at the first space would leave "удал-х записей" as the longer line; at the
        // second it is "Кол-во удал-х", which just fits this room.
        const int room = fm.horizontalAdvance(QStringLiteral("Кол-во удал-х"));
        QCOMPARE(WrapTitle(three, fm, room), QStringLiteral("Кол-во удал-х\nзаписей"));
        // One word too wide: an ellipsis.
        QVERIFY(WrapTitle(QStringLiteral("Таблица"), fm, 20).endsWith(QChar(0x2026)));
    }

    void dialogsSpeakRussian() {
        // Has to come before the box and the dialog are made, as their standard texts are looked
        // up in the installed translators.
        QVERIFY2(LoadQtTranslations(*qApp), "qtbase_ru not found (Debian package qt6-translations-l10n)");
        {
            auto box = NewMessageBox(nullptr, QMessageBox::Question, QStringLiteral("Открыть папку?"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
            QStringList texts;
            for (QAbstractButton* b : box->buttons()) texts << b->text().remove('&');
            for (const QString& t : texts) QVERIFY2(!HasLatin(t), qPrintable(texts.join(',')));
            QVERIFY(texts.contains(QStringLiteral("Да")) && texts.contains(QStringLiteral("Нет")) &&
                    texts.contains(QStringLiteral("ОК")) && texts.contains(QStringLiteral("Отмена")));
        }
        QFileDialog dialog;
        // Qt's own dialog is built of widgets that findChildren can reach; a native one would
        // leave nothing to read. The option must be set before the dialog is shown.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        ConfigureOpenDialog(dialog);
        dialog.setDirectory(dir_.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList seen;
        for (const QWidget* w : dialog.findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            // Only the dialog's own wording is gathered: hints, labels, button texts and
            // placeholders. File names in the list are items, not widgets, so the Latin letters of
            // Demo.1CD do not count.
            QStringList texts{w->toolTip()};
            if (auto* l = qobject_cast<const QLabel*>(w)) texts << l->text();
            if (auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
            if (auto* e = qobject_cast<const QLineEdit*>(w)) texts << e->placeholderText();
            for (QString t : texts) {
                t.remove('&');
                if (t.isEmpty()) continue;
                seen << t;
                QVERIFY2(!HasLatin(t), qPrintable(t));
            }
        }
        // Also guards the loop above, which would pass without a single check if it found no
        // texts.
        QVERIFY2(seen.contains(QStringLiteral("Открыть")) && seen.contains(QStringLiteral("Отмена")),
                 qPrintable(seen.join(',')));
        dialog.close();
    }

    void systemErrorsInRussian() {
        const QString none = QString::fromLocal8Bit(std::strerror(ENOENT));
        const struct {
            int code;
            const char* russian;
        } cases[] = {{ENOENT, "файл или папка не найдены"},
                     {EACCES, "нет прав доступа"},
                     {EISDIR, "это папка, а не файл"},
                     {ENOSPC, "на диске нет места"}};
        for (const auto& c : cases) {
            // The system's text is asked for at run time, so the test holds whatever language
            // strerror answers in.
            const QString system = QString::fromLocal8Bit(std::strerror(c.code));
            const QString message = QStringLiteral("Не удалось открыть файл \"/x/1Cv8.1CD\": ") + system;
            const QString want = QStringLiteral("Не удалось открыть файл \"/x/1Cv8.1CD\": ") +
                                 QString::fromUtf8(c.russian) + QStringLiteral(" (") + system + QLatin1Char(')');
            QCOMPARE(RussianSystemErrors(message), want);
            // The finished message still has the system's words in its brackets, so a second pass
            // must recognise them and leave the text as it is.
            QCOMPARE(RussianSystemErrors(want), want); // never twice
        }
        QCOMPARE(RussianSystemErrors(QStringLiteral("Ошибка чтения БД")), QStringLiteral("Ошибка чтения БД"));
        QVERIFY(RussianSystemErrors(QStringLiteral("x: not a regular file"))
                    .contains(QStringLiteral("это не обычный файл")));
        Q_UNUSED(none);
    }

    void exportSaysWhereAndOffersTheFolder() {
        QTemporaryDir out;
        TTestWindow f = MakeTestWindow(FullVariant());
        // The first folder is where the exports below land, under the database's base name with a
        // new extension.
        f->SetExportFolders({out.path(), {}});
        f->LoadDatabase(smallDb_);
        const QString path =
            QDir(out.path()).filePath(QFileInfo(smallDb_).completeBaseName() + QStringLiteral(".html"));
        // No program for the file: the folder is offered, and opened on "Да".
        *f.NoProgram = true;
        f->ExportHtmlAction()->trigger();
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Файл сохранён: ") + QDir::toNativeSeparators(path));
        QVERIFY(!f->statusBar()->isHidden());
        QCOMPARE(f.Dialogs->Questions.size(), 1);
        QVERIFY(f.Dialogs->Questions[0].contains(QStringLiteral("Открыть папку")));
        // The list records attempts, also failed ones: first the file itself, then the folder
        // after the answer "Да".
        QCOMPARE(*f.Opened, (QStringList{path, out.path()}));
        // "Нет": nothing more opens; the second export replaced the first.
        f.Dialogs->YesAnswer = false;
        f->ExportHtmlAction()->trigger();
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Файл заменён: ") + QDir::toNativeSeparators(path));
        QCOMPARE(f.Dialogs->Questions.size(), 2);
        // The two from before and one more attempt at the file; "Нет" adds no folder.
        QCOMPARE(f.Opened->size(), 3);
        // A program opens it: no question.
        *f.NoProgram = false;
        // The RTF file is new in this folder, so the status says "сохранён" and not "заменён",
        // although the HTML export was already there.
        f->ExportRtfAction()->trigger();
        QCOMPARE(f.Dialogs->Questions.size(), 2);
        QVERIFY(f->StatusLabel()->text().startsWith(QStringLiteral("Файл сохранён: ")));
    }

    // The window's thread count (the program sets it from MORVANE_THREADS)
    // reaches the analysis of every run.
    void runsTakeTheWindowsThreads() {
        TTestWindow f = MakeTestWindow(FullVariant());
        QCOMPARE(f->Threads(), 1u);
        // Going up to 4 and back to 1 shows that each run takes the current count, not the default
        // or the one before.
        for (const unsigned threads : {4u, 1u}) {
            f->SetThreads(threads);
            f->LoadDatabase(smallDb_);
            QVERIFY(f->Analysis().Manager());
            QCOMPARE(f->Analysis().Threads, threads);
            // Checked on the manager as well, as the number has to get past the analysis to the
            // object that reads the file.
            QCOMPARE(f->Analysis().Manager()->Threads, threads);
        }
    }

    void mapSwitchShowsItsCheckedState() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(smallDb_);
        const QRect item = f->menuBar()->actionGeometry(f->MapAction());
        QVERIFY(item.isValid());
        // The switch is judged by its pixels, since isChecked() alone would not show that the user
        // can see the state.
        const QImage off = f->menuBar()->grab(item).toImage();
        f->MapAction()->trigger();
        QVERIFY(f->MapAction()->isChecked());
        const QImage on = f->menuBar()->grab(item).toImage();
        QVERIFY(off != on);
        f->MapAction()->trigger();
        // Switching back must give the first picture exactly, which rules out that the difference
        // came from something other than the check mark.
        QCOMPARE(f->menuBar()->grab(item).toImage(), off);
    }
};

// Makes a QApplication, which the widgets need, and runs the private slots as tests in the order
// they are declared. The class is defined in a .cpp file, so the .moc file must be included after
// it.
QTEST_MAIN(RunTest)
#include "RunTest.moc"
