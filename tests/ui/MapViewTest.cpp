// The map panel: geometry and re-flow, cell colours as drawn, the labels of
// the selected page, and drawing a map of millions of pages.
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include "ui/DBMapUtils.h"
#include "ui/MapOverview.h"
#include "ui/MapPanel.h"
#include "analysis/map/PageData.h"

using namespace morvane;

namespace {

// Entries with page 0 the header, then runs of the other kinds.
TPageData Sample(std::size_t pages) {
    TPageData d;
    d.Reset(pages);
    d.Mark(0, d.AddOwner("Header"), pkNone, psUsed);
    d.Mark(1, d.AddOwner("Free blocks"), pkService, psUsed);
    const uint32_t data = d.AddOwner("_Reference10 данные"), index = d.AddOwner("_Reference10 индексы"),
                   blob = d.AddOwner("_Reference10 блобы");
    for (std::size_t p = 2; p < pages; ++p) {
        switch (p % 5) {
        case 0: d.Mark(p, data, pkData, psUsed); break;
        case 1: d.Mark(p, index, pkIndex, psUsed); break;
        case 2: d.Mark(p, blob, pkBlob, psUsed); break;
        case 3: break; // empty
        default: d.Mark(p, 0, pkData, psErrors); break;
        }
    }
    return d;
}

// The colour actually painted at the middle of a cell.
QColor Painted(TMapGrid& grid, std::size_t col, std::size_t row) {
    const QImage image = grid.viewport()->grab().toImage();
    const int cell = grid.CellSize();
    const int y = int(qint64(row) * cell - grid.verticalScrollBar()->value()) + 3;
    return image.pixelColor(int(col) * cell + 3, y);
}

} // namespace

class MapViewTest : public QObject {
    Q_OBJECT
private slots:
    void geometry_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("1000 in 400") << 1000 << 400 << 50 << 20;
        QTest::newRow("1050 in 400") << 1050 << 400 << 50 << 21;
        QTest::newRow("1000 in 407") << 1000 << 407 << 50 << 20;
        QTest::newRow("1000 in 408") << 1000 << 408 << 51 << 20;
        QTest::newRow("narrower than a cell") << 10 << 5 << 1 << 10;
        QTest::newRow("no pages") << 0 << 400 << 50 << 0;
    }

    void geometry() {
        QFETCH(int, pages);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const TPageData d = Sample(std::size_t(pages));
        const TMapGeometry g = SizeMapGrid(&d, width);
        QCOMPARE(g.Columns, std::size_t(columns));
        QCOMPARE(g.Rows, std::size_t(rows));
        const TMapGeometry none = SizeMapGrid(nullptr, width);
        QCOMPARE(none.Columns, std::size_t(1));
        QCOMPARE(none.Rows, std::size_t(1));
    }

    void gridReflowsWithItsWidth() {
        const TPageData d = Sample(1000);
        TMapGrid grid;
        grid.SetEntries(&d);
        grid.SetCellSize(kMapCell); // fixed cells: no fitting to the view
        grid.resize(400, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.viewport()->width(), 400);
        QCOMPARE(grid.ColCount(), std::size_t(50));
        QCOMPARE(grid.RowCount(), std::size_t(20));
        grid.resize(800, 400);
        QTRY_COMPARE(grid.ColCount(), std::size_t(100));
        QCOMPARE(grid.RowCount(), std::size_t(10));
        // Taller than the view: a scroll bar, and the columns of what is left.
        grid.resize(400, 100);
        QTRY_VERIFY(grid.verticalScrollBar()->isVisible());
        QCOMPARE(grid.ColCount(), std::size_t(grid.viewport()->width() / kMapCell));
        QCOMPARE(grid.verticalScrollBar()->maximum(), int(grid.RowCount()) * kMapCell - grid.viewport()->height());

        TMapPanel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.InfoPanel->height(), 61);
    }

    void cellsArePaintedInTheirColours() {
        const TPageData d = Sample(1000);
        TMapPanel panel;
        panel.Grid->SetCellSize(kMapCell);
        QPalette system = panel.palette();
        system.setColor(QPalette::Disabled, QPalette::WindowText, QColor(109, 109, 109));
        panel.SetMapPalette(SystemMapPalette(system));
        panel.Grid->SetEntries(&d);
        panel.resize(400, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        TMapGrid& grid = *panel.Grid;
        const auto K = [](TMapColour c) { return ColourOf(DefaultMapPalette(), c); };
        struct Case {
            std::size_t page;
            QColor colour;
        };
        const Case cases[] = {
            {0, K(TMapColour::Header)}, {1, K(TMapColour::Service)},  {5, K(TMapColour::Data)},
            {6, K(TMapColour::Index)},  {7, K(TMapColour::Blob)},     {8, QColor(109, 109, 109)},
            {9, K(TMapColour::Errors)}, {999, K(TMapColour::Errors)}, {53, QColor(109, 109, 109)},
        };
        for (const Case& c : cases) {
            QCOMPARE(grid.CellColour(c.page % 50, c.page / 50), c.colour);
            QCOMPARE(Painted(grid, c.page % 50, c.page / 50), c.colour);
        }
        QVERIFY(!grid.CellColour(0, 20).isValid()); // past the last page
        QVERIFY(!grid.CellColour(50, 0).isValid());
        // One-pixel lines between the cells.
        const QImage image = grid.viewport()->grab().toImage();
        QVERIFY(image.pixelColor(7, 3) != K(TMapColour::Header));
        QVERIFY(image.pixelColor(3, 7) != K(TMapColour::Header));
        QCOMPARE(image.pixelColor(6, 6), K(TMapColour::Header));
    }

    void labelsDescribeTheSelectedPage() {
        TPageData d = Sample(1000);
        TMapPanel panel;
        QCOMPARE(panel.DataLabel->text(), QStringLiteral("Данные:"));
        QCOMPARE(panel.StatusLabel->text(), QStringLiteral("Статус:"));
        QCOMPARE(panel.OffsetLabel->text(), QStringLiteral("Страница:"));
        panel.Grid->SetEntries(&d);
        panel.resize(400, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Labels come from the panel's map; without one the texts are empty.
        panel.Grid->SelectCell(5, 0);
        QCOMPARE(panel.DataLabel->text(), QStringLiteral("Данные: "));

        const TMapLabels five = MapCellLabels(&d, 5);
        QCOMPARE(five.Data, QStringLiteral("Данные: _Reference10 данные"));
        QCOMPARE(five.Offset, QStringLiteral("Страница 5 (смещение 20 480)"));
        QCOMPARE(five.Status, QStringLiteral("Статус: Занято, вид: данные"));
        QCOMPARE(MapCellLabels(&d, 6, 8192).Offset, QStringLiteral("Страница 6 (смещение 49 152)"));
        QCOMPARE(MapCellLabels(&d, 5, 4096, QStringLiteral("Справочники.Товары")).Data,
                 QStringLiteral("Данные: _Reference10 данные — Справочники.Товары"));
        QCOMPARE(MapCellLabels(&d, 8).Status, QStringLiteral("Статус: Пусто"));
        QCOMPARE(MapCellLabels(&d, 9).Status, QStringLiteral("Статус: Ошибки, вид: данные"));
        QCOMPARE(MapCellLabels(&d, 0).Data, QStringLiteral("Данные: Header"));
        const TMapLabels beyond = MapCellLabels(&d, 1000);
        QCOMPARE(beyond.Data, QStringLiteral("Данные: "));
        QCOMPARE(beyond.Status, QStringLiteral("Статус: "));
        QCOMPARE(beyond.Offset, QStringLiteral("Страница: "));
    }

    void clickSelectsTheCellUnderThePointer() {
        // A real map: the panel reads its entries.
        const QString file = QStringLiteral(MORVANE_REALDB_DIR "/real-8214-c.1CD");
        if (!QFile::exists(file)) QSKIP("real sample databases not found");
        TDBMap map(file.toStdString());
        map.Build();
        TMapPanel panel;
        panel.SetMap(&map);
        panel.resize(400, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseClick(panel.Grid->viewport(), Qt::LeftButton, {}, QPoint(5 * panel.Grid->CellSize() + 2, 2));
        QCOMPARE(panel.OffsetLabel->text(), QStringLiteral("Страница 5 (смещение 20 480)"));
        QVERIFY(panel.StatusLabel->text().startsWith(QStringLiteral("Статус: Занято, вид: ")));
        QTest::mouseClick(panel.Grid->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(panel.DataLabel->text(), QStringLiteral("Данные: Header"));
        QTest::keyClick(panel.Grid, Qt::Key_Right);
        QCOMPARE(panel.DataLabel->text(), QStringLiteral("Данные: Free blocks"));
        QCOMPARE(panel.OffsetLabel->text(), QStringLiteral("Страница 1 (смещение 4 096)"));
        // A cell of the last row past the last page.
        const std::size_t cols = panel.Grid->ColCount(), last = map.PageCountOf() - 1;
        if (last % cols + 1 < cols) {
            panel.Grid->SelectCell(cols - 1, last / cols);
            QCOMPARE(panel.DataLabel->text(), QStringLiteral("Данные: "));
            QCOMPARE(panel.OffsetLabel->text(), QStringLiteral("Страница: "));
        }
    }

    // Few pages: cells grow until the pages fill the view; many: 8 pixels.
    // Zoom keeps within its bounds and keeps the top-left page in view.
    void cellsFitTheViewAndZoomWithinBounds() {
        QCOMPARE(FittingMapCell(466, 1200, 600), 37);          // a 3.8 MB file: 32 columns, 15 rows of 37 pixels
        QCOMPARE(FittingMapCell(5000, 1200, 600), 12);         // 100 columns, 50 rows of 12 pixels: 600 exactly
        QCOMPARE(FittingMapCell(519008, 1200, 600), kMapCell); // 4 GB: does not fit, scrolls
        QCOMPARE(FittingMapCell(0, 1200, 600), kMaxMapCell);
        const TPageData d = Sample(466);
        TMapGrid grid;
        grid.SetEntries(&d);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.FitsToView());
        QVERIFY(grid.CellSize() > kMapCell);
        QVERIFY(qint64(grid.RowCount()) * grid.CellSize() <= grid.viewport()->height());
        QVERIFY(!grid.verticalScrollBar()->isVisible());
        for (int i = 0; i < 40; ++i) QTest::keyClick(&grid, Qt::Key_Minus);
        QCOMPARE(grid.CellSize(), kMinMapCell);
        QVERIFY(!grid.FitsToView());
        for (int i = 0; i < 40; ++i) QTest::keyClick(&grid, Qt::Key_Plus);
        QCOMPARE(grid.CellSize(), kMaxMapCell);
        // Ctrl+wheel zooms too; a plain wheel scrolls.
        QWheelEvent out(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &out);
        QVERIFY(grid.CellSize() < kMaxMapCell);
        QTest::keyClick(&grid, Qt::Key_0);
        QVERIFY(grid.FitsToView());
        // Zoomed in, the page at the top-left stays at the top.
        const TPageData big = Sample(200000);
        grid.SetEntries(&big);
        QCOMPARE(grid.CellSize(), kMapCell);
        grid.ScrollToPage(100000);
        const std::size_t topPage = std::size_t(grid.ScrollTop() / grid.CellSize()) * grid.ColCount();
        grid.SetCellSize(16);
        const std::size_t afterTop = std::size_t(grid.ScrollTop() / grid.CellSize()) * grid.ColCount();
        QVERIFY(afterTop <= topPage && topPage < afterTop + grid.ColCount());
        // Small cells have no lines: each pixel is the page's colour.
        grid.SetEntries(&d);
        grid.SetCellSize(3);
        const QImage small = grid.viewport()->grab().toImage();
        QCOMPARE(small.pixelColor(2, 2), ColourOf(DefaultMapPalette(), TMapColour::Header));
        QCOMPARE(small.pixelColor(3, 2), ColourOf(DefaultMapPalette(), TMapColour::Service));
    }

    // A file taller than the view: the overview strip shows all of it, marks
    // the part in view, moves the grid when clicked, and shows the runs that
    // hold lit pages in their colour.
    void overviewOfTheWholeFile() {
        const std::size_t pages = 200000;
        TPageData d;
        d.Reset(pages);
        const uint32_t other = d.AddOwner("_Reference1 данные", 1), mine = d.AddOwner("_Reference2 индексы", 2);
        for (std::size_t p = 0; p < pages; ++p) d.Mark(p, other, pkData, psUsed);
        for (std::size_t p = 150000; p < 150100; ++p) d.Mark(p, mine, pkIndex, psUsed);
        TMapPanel panel;
        panel.resize(600, 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.Grid->SetEntries(&d);
        TMapOverview& o = *panel.Overview();
        QTRY_VERIFY(o.isVisible());
        QCOMPARE(o.PagesOfRow(0).first, std::size_t(0));
        QCOMPARE(o.PagesOfRow(o.height() - 1).second, pages);
        for (int y = 1; y < o.height(); ++y) QCOMPARE(o.PagesOfRow(y).first, o.PagesOfRow(y - 1).second);
        QCOMPARE(o.ViewportMark().top(), 0);
        const auto rowOf = [&](std::size_t page) { return int(uint64_t(page) * uint64_t(o.height()) / pages); };
        int row150k = rowOf(150000);
        QCOMPARE(o.RowColour(row150k), ColourOf(DefaultMapPalette(), TMapColour::Data)); // outvoted
        // The highlighted table's run in its own colour, the rest faded.
        panel.ShowTables({2}, QStringLiteral("_Reference2"));
        QCoreApplication::processEvents(); // the line above the grid takes its room
        row150k = rowOf(150000);
        QCOMPARE(o.RowColour(row150k), ColourOf(DefaultMapPalette(), TMapColour::Index));
        QVERIFY(o.RowColour(0) != ColourOf(DefaultMapPalette(), TMapColour::Data));
        // The grid went to the first lit page, and the mark with it.
        QVERIFY(o.ViewportMark().top() > 0);
        QVERIFY(std::abs(o.ViewportMark().center().y() - row150k) <= o.ViewportMark().height());
        // A click near the bottom of the strip: the grid shows the file's end.
        QTest::mouseClick(&o, Qt::LeftButton, {}, QPoint(10, o.height() - 1));
        QCOMPARE(panel.Grid->verticalScrollBar()->value(), panel.Grid->verticalScrollBar()->maximum());
        QVERIFY(o.ViewportMark().bottom() >= o.height() - 2);
        // A small file needs no strip.
        const TPageData few = Sample(100);
        panel.Grid->SetEntries(&few);
        QTRY_VERIFY(!o.isVisible());
    }

    void millionsOfPagesDrawOnlyWhatIsInView() {
        const std::size_t pages = 8'000'000;
        TPageData d;
        d.Reset(pages);
        const uint32_t data = d.AddOwner("T данные");
        d.Mark(pages - 1, data, pkData, psUsed);
        TMapPanel panel;
        panel.Grid->SetEntries(&d);
        panel.resize(800, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        TMapGrid& grid = *panel.Grid;
        const std::size_t cols = grid.ColCount();
        QCOMPARE(grid.RowCount(), (pages + cols - 1) / cols);
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        const std::size_t col = (pages - 1) % cols, row = (pages - 1) / cols;
        QCOMPARE(Painted(grid, col, row), ColourOf(DefaultMapPalette(), TMapColour::Data));
        QTest::keyClick(&grid, Qt::Key_Down); // selection starts at the top
        QCOMPARE(grid.SelectedRow(), std::size_t(1));
        QCOMPARE(grid.verticalScrollBar()->value(), kMapCell); // scrolled back to it
    }
};

QTEST_MAIN(MapViewTest)
#include "MapViewTest.moc"
