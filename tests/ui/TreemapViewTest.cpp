// The treemap pane of the full build on the demonstration database: what it
// shows, clicks in step with the tree, zoom, measures, a failed analysis,
// the page map, and a picture of it under build/screenshots/.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "cli/Demo.h"
#include "ui/MapPanel.h"
#include "tests/ui/WindowFixture.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "ui/Skin.h"
#include "ui/TreemapPanel.h"
#include "render/treemap/TreemapText.h"
#include "ui/TreemapView.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// Counts the rows without children, so group rows are left out; nonZero keeps only those whose
// measure m is above zero. The tests set this count, taken straight from the result rows, against
// the counters the treemap keeps for itself.
std::size_t Leaves(const TRowTree& rows, TTreemapMeasure m, bool nonZero) {
    std::size_t n = 0;
    rows.ForEach([&](const TRowNode& node, int) {
        if (node.Children.empty() && (!nonZero || TreemapMeasureOf(node.Row, m) > 0)) ++n;
    });
    return n;
}

// Searches depth first for an object with at least minTables tables and returns the last of them,
// or null when no object qualifies. The pointer leads into the tree passed in and lives no longer
// than it. With minTables 2 the table comes from an object of several tables, whose rows the
// result tree puts under a group.
const TTreemapNode* FirstTableOf(const TTreemapNode& n, std::size_t minTables = 1) {
    for (const TTreemapNode& c : n.Children) {
        // minTables must stay at least 1, because back() on an empty list is undefined.
        if (c.Level == TTreemapLevel::Object && c.Children.size() >= minTables) return &c.Children.back();
        if (const TTreemapNode* t = FirstTableOf(c, minTables)) return t;
    }
    return nullptr;
}

} // namespace

// Each test makes its own window, so no selection, zoom or measure carries over; what they share
// is the demonstration file, which they only read.
class TreemapViewTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Lies inside dir_, so it goes away with the temporary folder when the test object is
    // destroyed.
    QString file_;

    // Shows the window before loading, because the tests click at positions worked out from the
    // real layout.
    static void Open(TTestWindow& f, const QString& file) {
        f->resize(1221, 900);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(file);
        // Handles what the load left in the event queue, so that the layout is settled before a
        // test asks for rectangles.
        QCoreApplication::processEvents();
    }

private slots:
    // Qt Test runs this slot once before the others, so the database is written a single time.
    // encodeName gives the path in the form the file system expects.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("Demo.1CD"));
        cli::MakeDemoDatabase(QFile::encodeName(file_).toStdString());
    }

    void onlyTheFullBuild() {
        TTestWindow plain = MakeTestWindow(PlainVariant());
        // The panel's accessor returns null in the plain build, so code serving both builds has to
        // check it before use.
        QVERIFY(!plain->TreemapPanel());
        TTestWindow full = MakeTestWindow(FullVariant());
        QVERIFY(full->TreemapPanel());
        // Before any database the picture asks for one.
        QVERIFY(full->TreemapPanel()->View()->Message().contains(QStringLiteral("Открыть")));
    }

    void showsEveryTableWithASize() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        const TTreemap* map = f->TreemapPanel()->Treemap();
        QVERIFY(map && !map->Empty());
        const TRowTree& rows = f->Analysis().Rows();
        // Tables counts the leaf rows with a size above zero. Together with the empty and the
        // failed ones, added in the next check, it must give the number of all leaf rows, so a
        // table that gets no rectangle is still accounted for.
        QCOMPARE(map->Tables, Leaves(rows, TTreemapMeasure::Total, true));
        QCOMPARE(map->Tables + map->EmptyTables + map->FailedTables, Leaves(rows, TTreemapMeasure::Total, false));
        QCOMPARE(f->TreemapPanel()->Caption()->text(), QString::fromStdString(TreemapCaption(*map)));
        QVERIFY(f->TreemapPanel()->Breadcrumb()->text().contains(QStringLiteral("Все таблицы")));

        // The rectangles tile the map area, whatever its size.
        TTreemapView* view = f->TreemapPanel()->View();
        // Different sizes round the rectangles' edges differently; a rounding slip of one pixel at
        // one of them is enough to fail the sum below.
        for (QSize s : {QSize(900, 400), QSize(300, 200), QSize(1200, 500)}) {
            view->resize(s);
            QCoreApplication::processEvents();
            const QRect area = view->MapArea();
            // Adds up the areas of the table rectangles. A gap lowers the sum and an overlap
            // raises it, so it has to match the map area to the pixel; an area of 900 by 400, for
            // instance, asks for exactly 360000.
            qint64 pixels = 0;
            ForEachTreemapTable(map->Root, [&](const TTreemapNode& t) {
                const QRect r = view->RectOf(t);
                // An empty rectangle is accepted wherever it lies, since it covers no pixels and
                // adds nothing to the sum.
                QVERIFY(area.contains(r) || r.isEmpty());
                pixels += qint64(r.width()) * r.height();
            });
            QCOMPARE(pixels, qint64(area.width()) * area.height());
        }
    }

    void clicksFollowTheTreeAndBack() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        TTreemapView* view = f->TreemapPanel()->View();
        // A tabular section: its row sits inside a collapsed group.
        const TTreemapNode* table = FirstTableOf(f->TreemapPanel()->Treemap()->Root, 2);
        // The row must have a parent: the steps below check that this group was expanded and later
        // select it.
        QVERIFY(table && table->Row && table->Row->Parent);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->RectOf(*table).center());
        const QModelIndex current = f->Tree()->currentIndex();
        // Compares addresses, not names: the treemap's node and the tree model must point at the
        // same row object.
        QCOMPARE(f->TreeModel()->NodeOf(current), table->Row);
        QVERIFY(f->Tree()->isExpanded(current.parent()));
        QCOMPARE(view->Current(), table);

        // Hovering names the object and the table.
        const QPoint at = view->RectOf(*table).center();
        // Sends the tooltip event directly instead of waiting for the hover delay. It carries the
        // position twice, in the view's coordinates and on the screen.
        QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
        QCoreApplication::sendEvent(view, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith(QString::fromStdString(table->Parent->Name) + QLatin1Char('\n')));
        QVERIFY(QToolTip::text().contains(QStringLiteral("Таблица: ") + QString::fromStdString(table->Name)));
        QVERIFY(QToolTip::text().contains(QStringLiteral("% файла: ")));
        // Takes the tooltip away so that it does not stay up over the steps that follow.
        QToolTip::hideText();

        // The tree's current row marks its rectangle; a group row its object.
        const QModelIndex group = current.parent();
        f->Tree()->setCurrentIndex(group);
        QVERIFY(view->Current());
        QCOMPARE(view->Current()->Level, TTreemapLevel::Object);
        QCOMPARE(view->Current()->Row, f->TreeModel()->NodeOf(group));
        // Takes the group's first child, which need not be the table clicked above, so the checks
        // compare with the tree's current index and not with table.
        f->Tree()->setCurrentIndex(f->TreeModel()->index(0, 0, group));
        QCOMPARE(view->Current()->Row, f->TreeModel()->NodeOf(f->Tree()->currentIndex()));
        QCOMPARE(view->Current()->Level, TTreemapLevel::Table);
    }

    // Double clicks on one and the same table go a level deeper each time, from the root to its
    // kind and then to its object; Backspace climbs one level.
    void zoomInAndOut() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        TTreemapView* view = f->TreemapPanel()->View();
        const TTreemap* map = f->TreemapPanel()->Treemap();
        // kind and table point into the map, and the later checks compare these very addresses, so
        // zooming may change the view but must not rebuild the map.
        const TTreemapNode& kind = map->Root.Children.front();
        const TTreemapNode* table = &kind.Children.front().Children.front();
        QTest::mouseDClick(view, Qt::LeftButton, {}, view->RectOf(*table).center());
        QCOMPARE(view->Zoom(), &kind);
        QVERIFY(f->TreemapPanel()->Breadcrumb()->text().contains(QString::fromStdString(kind.Name)));
        // The kind fills the whole map now.
        QCOMPARE(view->RectOf(kind).size(), view->MapArea().size());
        // The rectangle is asked for again because the zoom has moved and enlarged it; the earlier
        // centre could now hit another table.
        QTest::mouseDClick(view, Qt::LeftButton, {}, view->RectOf(*table).center());
        QCOMPARE(view->Zoom(), &kind.Children.front());
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(view->Zoom(), &kind);
        // The breadcrumb's first link goes back to the whole picture.
        emit f->TreemapPanel()->Breadcrumb()->linkActivated(QStringLiteral("1"));
        QCOMPARE(view->Zoom(), &map->Root);
        // Already at the root, so Backspace has nowhere to climb and must leave the zoom as it is.
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(view->Zoom(), &map->Root);

        // A row outside the zoom, chosen in the tree, brings the whole picture back.
        QTest::mouseDClick(view, Qt::LeftButton, {}, view->RectOf(*table).center());
        // Comes from the last kind while the zoom is inside the first, so the map needs at least
        // two kinds for this row to lie outside the zoom.
        const TTreemapNode* other = FirstTableOf(map->Root.Children.back());
        QVERIFY(other);
        f->Tree()->setCurrentIndex(f->TreeModel()->IndexOf(other->Row));
        QCOMPARE(view->Zoom(), &map->Root);
        QCOMPARE(view->Current(), other);
    }

    void measures() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        const TRowTree& rows = f->Analysis().Rows();
        QComboBox* box = f->TreemapPanel()->MeasureBox();
        QCOMPARE(box->currentText(), QStringLiteral("Всего"));
        QCOMPARE(box->itemText(1), QStringLiteral("На диске"));
        // The box's order is fixed here by index: 0 is the total, 1 the size on disk, 2 the blobs.
        box->setCurrentIndex(2);
        QCOMPARE(box->currentText(), QStringLiteral("Размер блобов"));
        QCOMPARE(f->TreemapPanel()->Measure(), TTreemapMeasure::Blob);
        QCOMPARE(f->TreemapPanel()->Treemap()->Tables, Leaves(rows, TTreemapMeasure::Blob, true));
        QVERIFY(f->TreemapPanel()->Caption()->text().startsWith(QStringLiteral("Размер блобов: ")));
        box->setCurrentIndex(1);
        // The map is fetched again after the change, since its counts must be those of the new
        // measure.
        const TTreemap* disk = f->TreemapPanel()->Treemap();
        QCOMPARE(disk->Tables, Leaves(rows, TTreemapMeasure::Disk, true));
        // A map may be empty although nothing failed, when every table is zero by this measure. No
        // message is expected then, and the tables are counted as empty.
        if (disk->Empty()) QVERIFY(f->TreemapPanel()->View()->Message().isEmpty() && disk->EmptyTables > 0);
        // The measure stays for the next run.
        f->LoadDatabase(file_);
        QCOMPARE(f->TreemapPanel()->Measure(), TTreemapMeasure::Disk);
    }

    void failedAnalysisSaysSo() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        QVERIFY(f->TreemapPanel()->Treemap());
        const QString bad = dir_.filePath(QStringLiteral("text.1CD"));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("this is not a database");
        // Closing flushes the 22 bytes of text to disk before the window reads them.
        out.close();
        // The picture of the file shown stays.
        f->LoadDatabase(bad);
        // A failed run must not drop the map of the earlier good one.
        QVERIFY(f->TreemapPanel()->Treemap());
        QVERIFY(f->TreemapPanel()->View()->Message().isEmpty());
        // With nothing shown the picture says why, naming the file.
        TTestWindow fresh = MakeTestWindow(FullVariant());
        // This window is never shown; the message is set by the load itself and does not depend on
        // painting.
        fresh->LoadDatabase(bad);
        QVERIFY(fresh->TreemapPanel()->View()->Message().startsWith(QStringLiteral("Ошибка чтения БД")));
        QVERIFY(fresh->TreemapPanel()->View()->Message().contains(QDir::toNativeSeparators(bad)));
        QVERIFY(!fresh->TreemapPanel()->Treemap());
        QVERIFY(fresh->TreemapPanel()->Caption()->text().isEmpty());
        // Puts the window without a picture in f and destroys the one showing the demonstration
        // database, so the next failure also starts from an empty pane.
        f = std::move(fresh);
        // A file that cannot be opened: the error's own message.
        f->RunCommand([&] { f->LoadDatabase(dir_.filePath(QStringLiteral("none.1CD"))); });
        QVERIFY(!f->TreemapPanel()->View()->Message().isEmpty());
        QVERIFY(f->TreemapPanel()->View()->Message().contains(QStringLiteral("none.1CD")));
        // The next good run shows the picture again.
        f->LoadDatabase(file_);
        QVERIFY(f->TreemapPanel()->View()->Message().isEmpty());
        QVERIFY(f->TreemapPanel()->Treemap() && !f->TreemapPanel()->Treemap()->Empty());
    }

    void hiddenWithTheTreeWhileThePageMapShows() {
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        // The panel's container is checked first, so that the change seen after the trigger is
        // known to come from the action.
        QWidget* split = f->TreemapPanel()->parentWidget();
        QVERIFY(split->isVisible());
        f->MapAction()->trigger();
        // isVisible is false as well when an ancestor is hidden, so this holds whether the panel
        // or its container was hidden.
        QVERIFY(!f->TreemapPanel()->isVisible());
        QVERIFY(f->MapPanel()->isVisible());
        f->MapAction()->trigger();
        QVERIFY(f->TreemapPanel()->isVisible());
        QVERIFY(f->Tree()->isVisible());
    }

    // Fails when a picture cannot be saved; what the pictures look like is left to the eye.
    void screenshot() {
        // The skin applies to the whole application and would reach later windows too; this slot
        // is the last, and Qt Test runs slots in the order they are declared.
        ApplySkin(*qApp);
        TTestWindow f = MakeTestWindow(FullVariant());
        Open(f, file_);
        TTreemapView* view = f->TreemapPanel()->View();
        const TTreemapNode* table = FirstTableOf(f->TreemapPanel()->Treemap()->Root, 2);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->RectOf(*table).center());
        // Leaves the pointer over the second kind for the picture, so the map needs at least two
        // kinds.
        QTest::mouseMove(view, view->RectOf(f->TreemapPanel()->Treemap()->Root.Children[1]).center());
        // Runs the event loop for a moment so that the click and the move are painted before the
        // grab.
        QTest::qWait(50);
        const QString out = QStringLiteral(MORVANE_SCREENSHOT_DIR);
        QVERIFY(QDir().mkpath(out));
        QVERIFY(f->grab().save(out + QStringLiteral("/morvane-treemap.png")));
        // At the window's size at start, too.
        f->resize(FullVariant().WindowSize);
        QTest::qWait(50);
        QVERIFY(f->grab().save(out + QStringLiteral("/morvane-treemap-start-size.png")));
        // The window has been resized since the first click, so the table's centre is worked out
        // anew.
        QTest::mouseDClick(view, Qt::LeftButton, {}, view->RectOf(*table).center());
        QTest::qWait(50);
        QVERIFY(f->TreemapPanel()->grab().save(out + QStringLiteral("/morvane-treemap-zoom.png")));
        qInfo("%s", qPrintable(out + QStringLiteral("/morvane-treemap.png")));
    }
};

// The test class is declared in this source file, so the moc output has to be included below it
// for the slots to be found.
QTEST_MAIN(TreemapViewTest)
#include "TreemapViewTest.moc"
