// The views in step on the demonstration database: the tree's row lights
// its pages in the page map (the others faded) with their count and first
// page; a page selects its table's row, a double click goes back to the
// tree on it; the row's context menu shows the fields, the map, copies the name.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <QProgressBar>
#include <QPushButton>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "lowlevel/ByteSource.h"

#include "analysis/map/DBMap.h"
#include "cli/Demo.h"
#include "ui/fields/FieldsPane.h"
#include "tests/ui/WindowFixture.h"
#include "analysis/FormatNumber.h"
#include "ui/MapPanel.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"
#include "tests/ui/UiFixtures.h"
#include "ui/ViewLinks.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// The first page of kind of the table at index table; the page count when none.
std::size_t FirstPageOf(const TPageData& d, int table, uint8_t kind) {
    // A page gives its owner, and the owner in turn the table, so both lookups are needed. The
    // scan runs in file order, and callers must compare the result with d.size() before using it
    // as a page.
    for (std::size_t p = 0; p < d.size(); ++p)
        if (d.TableOf(d.OwnerOf(p)) == table && d.KindOf(p) == kind) return p;
    return d.size();
}

// The row of a table (not a group) with the most data pages.
const TRowNode* LargestTableRow(const TRowTree& rows) {
    const TRowNode* best = nullptr;
    rows.ForEach([&](const TRowNode& n, int) {
        // Groups and rows without a table index are passed over. The comparison is by DataSize and
        // strict, so among equals the first wins; with no fitting row the result stays null.
        if (n.Children.empty() && n.Row.TableIndex >= 0 && (!best || n.Row.DataSize > best->Row.DataSize)) best = &n;
    });
    return best;
}

// Looks the action up by its object name and gives null for an unknown one. The tests use the
// result at once, so renaming an action in the window means renaming it here.
QAction* Action(MainWindow& f, const char* name) { return f.findChild<QAction*>(QString::fromLatin1(name)); }

} // namespace

// Each test makes its own window and drives it through actions, clicks and the tree's current row,
// then checks that the other views followed.
class ViewLinksTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_;

    // The window is exposed before the load, because the page map is clicked at positions that
    // depend on its real size.
    static void Open(TTestWindow& f, const QString& file) {
        f->resize(1221, 900);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(file);
        QCoreApplication::processEvents();
    }

    // Expands every group above the row, from the nearest one up, and then makes the row current.
    // The change of the current row is what the page map and the fields follow.
    static void MakeCurrent(TTestWindow& f, const TRowNode* row) {
        const QModelIndex index = f->TreeModel()->IndexOf(row);
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) f->Tree()->expand(p);
        f->Tree()->setCurrentIndex(index);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("Demo.1CD"));
        cli::MakeDemoDatabase(QFile::encodeName(file_).toStdString());
    }

    void rowLightsItsPagesAndThePageSelectsTheRow() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        const TRowNode* row = LargestTableRow(f->Analysis().Rows());
        QVERIFY(row);
        // Kept as a number because the current row changes later in the test, while the checks
        // still need the first table.
        const int table = row->Row.TableIndex;
        MakeCurrent(f, row);
        // Switches to the map for the current row, so the row has to be made current before the
        // action is triggered.
        Action(*f.Window, "showOnMapAction")->trigger();
        QVERIFY(f->MapAction()->isChecked());
        QVERIFY(!f->MapPanel()->isHidden());
        QVERIFY(f->Map());
        TMapPanel& panel = *f->MapPanel();
        TMapGrid& grid = *panel.Grid;
        const TPageData& d = f->Map()->Entries();

        // Every page of the table and no other is lit: the row's pages on
        // disk and its description page.
        std::size_t own = 0, first = d.size();
        for (std::size_t p = 0; p < d.size(); ++p) {
            const bool mine = d.TableOf(d.OwnerOf(p)) == table;
            // Checks both ways at once: a page of the table left dark fails, and so does a lit
            // page of another table.
            QCOMPARE(grid.IsLit(p), mine);
            // own++ is zero only at the table's first page, so first keeps the lowest page number
            // while own goes on counting.
            if (mine && own++ == 0) first = p;
        }
        QVERIFY(own >= row->Row.Pages);
        QVERIFY(own > 0);
        QCOMPARE(panel.LitPages(), own);
        QCOMPARE(panel.FirstLitPage(), first);
        QVERIFY(panel.HighlightLabel->isVisible());
        QVERIFY(panel.HighlightLabel->text().startsWith(QString::fromStdString(row->Row.TableName)));
        QVERIFY(panel.HighlightLabel->text().contains(QStringLiteral("первая — ") +
                                                      QString::fromStdString(FormatNumber(first, true))));
        // Lit pages keep their colour, the others fade towards white.
        const std::size_t cols = grid.ColCount();
        // The grid lays pages out row by row, so page p sits in column p % cols and row p / cols;
        // with 40 columns page 85 is at column 5, row 2.
        const std::size_t dataPage = FirstPageOf(d, table, pkData);
        QVERIFY(dataPage < d.size());
        QCOMPARE(grid.CellColour(dataPage % cols, dataPage / cols), ColourOf(DefaultMapPalette(), TMapColour::Data));
        // Page 0 is the file's header and belongs to no table, so it must be faded: no longer its
        // palette colour, and lighter than it.
        QVERIFY(grid.CellColour(0, 0) != ColourOf(DefaultMapPalette(), TMapColour::Header));
        QVERIFY(grid.CellColour(0, 0).lightness() > ColourOf(DefaultMapPalette(), TMapColour::Header).lightness());

        // A page of another table: its row becomes current, its pages light up.
        int other = -1;
        std::size_t otherPage = d.size();
        for (std::size_t p = 0; p < d.size() && other < 0; ++p) {
            const int t = d.TableOf(d.OwnerOf(p));
            // Setting other also ends the loop. Pages with a negative table index belong to no
            // table and could not select a row.
            if (t >= 0 && t != table && d.KindOf(p) == pkData) other = t, otherPage = p;
        }
        QVERIFY(other >= 0);
        // The page may be far down the grid; without scrolling the click could fall outside the
        // viewport.
        grid.ScrollToPage(otherPage);
        const int cell = grid.CellSize();
        // The cell's top in the whole grid less the scroll position gives its place in the
        // viewport, and 2 more pixels put the click inside the cell. With cells of 8, row 50 and a
        // scroll of 320 that is 400 - 320 + 2 = 82. The product is taken in 64 bits, as it grows
        // with the file.
        const int y = int(qint64(otherPage / cols) * cell - grid.verticalScrollBar()->value()) + 2;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(int(otherPage % cols) * cell + 2, y));
        const TRowNode* current = f->TreeModel()->NodeOf(f->Tree()->currentIndex());
        QVERIFY(current);
        QCOMPARE(current->Row.TableIndex, other);
        QVERIFY(current->Children.empty());
        QVERIFY(grid.IsLit(otherPage));
        // The highlight has to move, not grow: the first table's page is dark again.
        QVERIFY(!grid.IsLit(dataPage));
        QVERIFY(panel.OffsetLabel->text().startsWith(QStringLiteral("Страница ") + QString::number(otherPage)));
        // The page's line names the table's configuration object.
        if (!current->Row.ObjectName.empty())
            QVERIFY(panel.DataLabel->text().contains(QString::fromStdString(current->Row.ObjectName)));

        // A double click goes back to the tree on that row.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(int(otherPage % cols) * cell + 2, y));
        QVERIFY(!f->MapAction()->isChecked());
        QVERIFY(!f->Tree()->isHidden());
        // The return to the tree must keep the row chosen in the map, not the one the test started
        // from.
        QCOMPARE(f->TreeModel()->NodeOf(f->Tree()->currentIndex())->Row.TableIndex, other);
    }

    void groupRowLightsEveryTableOfItsObject() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        const TRowNode* group = nullptr;
        f->Analysis().Rows().ForEach([&](const TRowNode& n, int) {
            // Takes the first row with at least two children, so that lighting only one table
            // would be noticed.
            if (!group && n.Children.size() >= 2) group = &n;
        });
        QVERIFY(group);
        // The tables are collected from the group's row by the same function the views can use,
        // and each is then looked for in the map.
        const std::vector<int> tables = TablesOfRow(*group);
        QVERIFY(tables.size() >= 2);
        MakeCurrent(f, group);
        f->MapAction()->trigger();
        QVERIFY(f->Map());
        const TPageData& d = f->Map()->Entries();
        for (int t : tables) {
            const std::size_t p = FirstPageOf(d, t, pkObjectHeader);
            // A table without a header page in the map is passed over, since FirstPageOf then
            // returns the page count.
            if (p < d.size()) QVERIFY(f->MapPanel()->Grid->IsLit(p));
        }
        // Only the text before the first colon is compared; the count and the first page follow
        // it.
        QCOMPARE(f->MapPanel()->HighlightLabel->text().section(QLatin1Char(':'), 0, 0),
                 QString::fromStdString(group->Row.ObjectName));
        // No current row: every page in its colour.
        f->Tree()->setCurrentIndex({});
        QVERIFY(!f->MapPanel()->Grid->HasHighlight());
        QVERIFY(f->MapPanel()->HighlightLabel->isHidden());
    }

    // The map of a file on a slow disk: built on a worker while the window
    // answers, with its progress in the status bar; "Отмена" stops it and
    // leaves no map, the next showing builds it again.
    void mapBuildsOffTheWindowThreadAndCancels() {
        TTestWindow f = MakeTestWindow(FullVariant());
        // Set by the test and read on the worker's thread, hence atomic; shared, because a source
        // may outlive the scope that made it.
        auto slow = std::make_shared<std::atomic<bool>>(false);
        QFile in(file_);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The whole file is held in memory, so the only delay in reading is the one put in on
        // purpose.
        auto bytes = std::make_shared<QByteArray>(in.readAll());
        struct TSlowSource final : TByteSource {
            std::shared_ptr<QByteArray> Bytes;
            std::shared_ptr<std::atomic<bool>> Slow;
            uint64_t Size() const override { return uint64_t(Bytes->size()); }
            std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
                // The delay can be switched while the file is open, so the analysis runs at full
                // speed and only the map's build is slow.
                if (Slow->load()) std::this_thread::sleep_for(std::chrono::milliseconds(3));
                if (offset >= Size()) return 0;
                // Shortens a read that crosses the end: of 100 bytes, 16 asked for at offset 90
                // give 10. A start at or past the end has already returned 0.
                const std::size_t n = std::min<std::size_t>(out.size(), std::size_t(Size() - offset));
                std::memcpy(out.data(), Bytes->constData() + offset, n);
                return n;
            }
        };
        // The path is ignored: every opening gets a new source over the same bytes and the same
        // switch.
        f->SetSourceFactory([bytes, slow](const std::string&) -> std::shared_ptr<TByteSource> {
            auto s = std::make_shared<TSlowSource>();
            s->Bytes = bytes;
            s->Slow = slow;
            return s;
        });
        Open(f, file_);
        // Set after the load, so that just the map's build is slowed.
        slow->store(true);
        bool answered = false;
        // Fires while the trigger below has not yet returned, which works only if the window keeps
        // handling events during the build. The slowed build must last longer than these 200 ms,
        // or there is nothing left to cancel.
        QTimer::singleShot(200, f.Window.get(), [&] {
            answered = true;
            QVERIFY(f->StatusLabel()->text().startsWith(QStringLiteral("Построение карты страниц")));
            QVERIFY(!f->CancelButton()->isHidden());
            // Another file must not be opened while a run is under way.
            QVERIFY(!f->OpenAction()->isEnabled());
            f->CancelButton()->click();
        });
        f->MapAction()->trigger();
        // True only if the timer's function ran before trigger returned, which shows that the
        // window was not blocked.
        QVERIFY(answered);
        // A cancelled build leaves no partial map that a later showing could take for a whole one.
        QVERIFY(!f->Map());
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Построение карты отменено"));
        QVERIFY(f->OpenAction()->isEnabled());
        QVERIFY(!f->Running());
        // Back to full speed, so the second build finishes by itself.
        slow->store(false);
        f->MapAction()->trigger(); // hidden
        f->MapAction()->trigger(); // shown: built now
        QVERIFY(f->Map());
        QVERIFY(f->Map()->PageCountOf() > 0);
    }

    // Pictures of each view on a real sample, under build/screenshots/.
    void picturesOfARealSample() {
        const QString dir = QString::fromStdString(RealDbDir());
        // The samples are optional, so their absence skips the test instead of failing it.
        if (dir.isEmpty()) QSKIP("real sample databases not found at ../shared/realdb");
        const QString file = dir + QStringLiteral("/real-8214-a.1CD");
        if (!QFile::exists(file)) QSKIP("real-8214-a.1CD not found");
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file);
        const QString out = QStringLiteral(MORVANE_SCREENSHOT_DIR);
        QVERIFY(QDir().mkpath(out));
        const TRowNode* row = LargestTableRow(f->Analysis().Rows());
        MakeCurrent(f, row);
        QTest::qWait(50);
        QVERIFY(f->grab().save(out + QStringLiteral("/views-real-tree.png")));
        Action(*f.Window, "showFieldsAction")->trigger();
        const TRowNode* config = nullptr;
        f->Analysis().Rows().ForEach([&](const TRowNode& n, int) {
            if (!config && n.Row.TableName == "CONFIG" && !n.Row.IsGroup) config = &n;
        });
        // Without such a table the picture shows the fields of the largest one, which is still
        // current.
        if (config) MakeCurrent(f, config);
        QTest::qWait(50);
        QVERIFY(f->grab().save(out + QStringLiteral("/views-real-fields.png")));
        // Goes back to the largest table, so the map's picture has many lit pages.
        MakeCurrent(f, row);
        Action(*f.Window, "showOnMapAction")->trigger();
        QTest::qWait(50);
        QVERIFY(f->grab().save(out + QStringLiteral("/views-real-map.png")));
    }

    void contextMenuOfARow() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        // Separators carry no title and are left out; the ampersand only marks the shortcut letter
        // and would spoil the comparison.
        const QStringList titles = [&] {
            QStringList t;
            for (QAction* a : f->Tree()->actions())
                if (!a->isSeparator()) t << a->text().remove(QLatin1Char('&'));
            return t;
        }();
        for (const char* wanted : {"Показать поля", "Показать на карте страниц", "Копировать имя"})
            QVERIFY2(titles.contains(QString::fromUtf8(wanted)), wanted);

        const TRowNode* row = LargestTableRow(f->Analysis().Rows());
        MakeCurrent(f, row);
        Action(*f.Window, "copyNameAction")->trigger();
        // A table's row copies the table name; the group below copies the object name instead.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(row->Row.TableName));
        const TRowNode* group = nullptr;
        f->Analysis().Rows().ForEach([&](const TRowNode& n, int) {
            // A group without an object name would have nothing to compare, so it is not taken.
            if (!group && n.Row.IsGroup && !n.Row.ObjectName.empty()) group = &n;
        });
        if (group) {
            MakeCurrent(f, group);
            Action(*f.Window, "copyNameAction")->trigger();
            QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(group->Row.ObjectName));
        }

        // "Показать поля": the fields tab in front, showing the row's table.
        auto* tabs = f->findChild<QTabWidget*>(QStringLiteral("tabsBelowTree"));
        QVERIFY(tabs);
        // Brings the first tab to the front beforehand, so that the action itself has to bring up
        // the fields.
        tabs->setCurrentIndex(0);
        MakeCurrent(f, row);
        Action(*f.Window, "showFieldsAction")->trigger();
        QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(f->FieldsPane()));
        QCOMPARE(f->FieldsPane()->TableIndex(), row->Row.TableIndex);

        // The plain build has no map: its item is not offered.
        TTestWindow plain = MakeTestWindow(PlainVariant());
        // The action exists in the plain build as well and is only invisible there, so it can be
        // looked up without a null check.
        QVERIFY(!Action(*plain.Window, "showOnMapAction")->isVisible());
    }
};

// Supplies main with a QApplication and runs the private slots; the moc file below belongs to the
// class declared in this source.
QTEST_MAIN(ViewLinksTest)
#include "ViewLinksTest.moc"
