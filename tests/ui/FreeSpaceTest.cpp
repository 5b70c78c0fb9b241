// Free space in the window: the column "Свободно" behind its menu switch,
// the file's summary line under the tree, and free pages in the page map.
#include <QLabel>
#include <QStatusBar>
#include <QtTest>
#include <memory>

#include "ui/BreakdownPanel.h"
#include "ui/DBMapUtils.h"
#include "tests/ui/FakeDialogs.h"
#include "tests/ui/WindowFixture.h"
#include "analysis/space/FileBreakdown.h"
#include "analysis/FormatNumber.h"
#include "ui/MainWindow.h"
#include "ui/MapPanel.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/space/SpaceReport.h"
#include "render/space/SpaceText.h"
#include "ui/TreeHeader.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// The sample database with free space of every kind in its first table:
// deleted records, free blob chunks, free index blocks; and free pages.
fx::DbLayout FreeSpaceDb(fx::Layout layout) {
    fx::DbLayout s = SampleDb(layout);
    s.tables[0].freeChunks = 4;
    s.tables[0].freeIndexBlocks = 2;
    return s;
}

QString Sep(uint64_t v) { return QString::fromStdString(FormatNumber(v, true)); }

void AddLayouts() {
    QTest::addColumn<int>("which");
    QTest::newRow("older") << 0;
    QTest::newRow("8.3.8") << 1;
}

QModelIndex TopRow(const QAbstractItemModel& m, const std::string& table, int column) {
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.index(r, 0).data().toString() == QString::fromStdString(table)) return m.index(r, column);
    return {};
}

} // namespace

class FreeSpaceTest : public QObject {
    Q_OBJECT
    QString db_[2];
    fx::DbPlacement layout_[2];

    int Which(fx::Layout l) const { return l == fx::Layout::Older ? 0 : 1; }

private slots:
    void initTestCase() {
        for (fx::Layout l : {fx::Layout::Older, fx::Layout::Newer}) {
            const int i = Which(l);
            db_[i] = QString::fromStdString(WriteTempFile(fx::BuildImage(FreeSpaceDb(l), &layout_[i]),
                                                          i == 0 ? "free-older.1CD" : "free-newer.1CD"));
        }
    }

    void freeColumnShowsAndHides_data() { AddLayouts(); }

    void freeColumnShowsAndHides() {
        QFETCH(int, which);
        const fx::DbPlacement& l = layout_[which];
        TTestWindow f = MakeTestWindow(FullVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(db_[which]);
        QVERIFY(f->TreeHeader()->isSectionHidden(colFree));

        f->ShowFreeAction()->trigger();
        QVERIFY(f->ShowFreeAction()->isChecked());
        QVERIFY(!f->TreeHeader()->isSectionHidden(colFree));
        QCOMPARE(f->TreeModel()->headerData(colFree, Qt::Horizontal).toString(), QStringLiteral("Свободно"));
        // Deleted slots, free chunks and free index blocks, from where the
        // writer put them.
        const auto& t = l.tables[0];
        QCOMPARE(t.freeChunks.size(), std::size_t(4));
        QCOMPARE(t.freeIndexBlocks.size(), std::size_t(2));
        const uint64_t expected =
            t.deletedSlots.size() * t.recordLength + t.freeChunks.size() * 256 + t.freeIndexBlocks.size() * l.pageSize;
        const QModelIndex cell = TopRow(*f->TreeModel(), t.name, colFree);
        QVERIFY(cell.isValid());
        QCOMPARE(cell.data().toString(), Sep(expected));
        QCOMPARE(TopRow(*f->TreeModel(), "_Const5", colFree).data().toString(), QStringLiteral("0"));

        // A column like the others: its header sorts.
        const QPoint at(f->TreeHeader()->sectionViewportPosition(colFree) + f->TreeHeader()->sectionSize(colFree) / 2,
                        f->TreeHeader()->height() / 2);
        QTest::mouseClick(f->TreeHeader()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f->SortColumn(), int(colFree));
        QVERIFY(f->SortDescending()); // a number column: largest first
        QCOMPARE(f->TreeModel()->index(0, 0).data().toString(), QString::fromStdString(t.name));

        f->ShowFreeAction()->trigger();
        QVERIFY(f->TreeHeader()->isSectionHidden(colFree));
        // A new run keeps the switch's choice.
        f->ShowFreeAction()->trigger();
        f->LoadDatabase(db_[which]);
        QVERIFY(!f->TreeHeader()->isSectionHidden(colFree));
    }

    void summaryLineAfterARun() {
        const fx::DbPlacement& l = layout_[0];
        TTestWindow f = MakeTestWindow(FullVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        QVERIFY(f->SpaceLabel()->isHidden());
        f->LoadDatabase(db_[0]);
        const TSpaceReport* space = f->Analysis().Space();
        QVERIFY(space);
        QVERIFY(!f->SpaceLabel()->isHidden());
        // What a compaction gives back first, then the file's free space.
        const QStringList lines = f->SpaceLabel()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Сжатие таблиц вернёт около ")), qPrintable(lines[0]));
        QCOMPARE(lines[1], QString::fromStdString(SpaceSummaryLine(*space, true)));
        // The fixture's file: its size, 3 free pages and their list page.
        const uint64_t size = uint64_t(l.pageCount) * l.pageSize;
        QVERIFY2(lines[1].startsWith(QStringLiteral("Файл: ") + Sep(size) + QStringLiteral(" байт")),
                 qPrintable(f->SpaceLabel()->text()));
        // The pages the list names, as the file's parts count them; the list page apart.
        QVERIFY2(f->SpaceLabel()->text().contains(QStringLiteral("свободные страницы: 3 (")),
                 qPrintable(f->SpaceLabel()->text()));
        QVERIFY(f->SpaceLabel()->text().contains(QStringLiteral(", страницы их списка: 1;")));
        bool listed = false;
        for (const TBreakdownPart& p : f->Analysis().Breakdown()->Parts)
            if (p.Name == "Свободные страницы") {
                QCOMPARE(p.Bytes, space->ListedFreePageBytes());
                listed = true;
            }
        QVERIFY(listed);
        // Under the tree, across the window.
        QTRY_VERIFY(f->SpaceLabel()->mapTo(f.Window.get(), QPoint()).y() >=
                    f->Tree()->mapTo(f.Window.get(), QPoint(0, f->Tree()->height())).y());
        QVERIFY(f->SpaceLabel()->isVisible());

        // Thousands follow "Разделять тысячи".
        f->ThousandsAction()->trigger();
        QCOMPARE(f->SpaceLabel()->text().section(QLatin1Char('\n'), 1),
                 QString::fromStdString(SpaceSummaryLine(*space, false)));
        f->ThousandsAction()->trigger();

        // Hidden with the tree while the map is shown.
        f->MapAction()->trigger();
        QVERIFY(f->SpaceLabel()->isHidden());
        f->MapAction()->trigger();
        QVERIFY(!f->SpaceLabel()->isHidden());

        // The file's parts under the line, with the whole breakdown as the tooltip.
        const TFileBreakdown* parts = f->Analysis().Breakdown();
        QVERIFY(parts);
        QVERIFY(!f->BreakdownPanel()->isHidden());
        QTRY_VERIFY(f->BreakdownPanel()->geometry().top() >= f->SpaceLabel()->geometry().bottom());
        QCOMPARE(f->BreakdownPanel()->text(), BreakdownHtml(*parts, true, f->BreakdownPanel()->PartsPerLine()));
        QVERIFY(f->BreakdownPanel()->text().contains(QStringLiteral("Состав файла: ") + Sep(size) +
                                                     QStringLiteral(" байт")));
        QVERIFY(f->BreakdownPanel()->text().contains(QStringLiteral("Свободные страницы")));
        QVERIFY(f->BreakdownPanel()->toolTip().contains(QStringLiteral("Страницы без владельца")));
        // Hidden with the tree while the map is shown.
        f->MapAction()->trigger();
        QVERIFY(f->BreakdownPanel()->isHidden());
        f->MapAction()->trigger();
        QVERIFY(!f->BreakdownPanel()->isHidden());

        // A run without the deleted-record scan has no free-space figures,
        // but the file's parts are still there.
        f->DeletedScanAction()->trigger();
        QVERIFY(!f->Analysis().Space());
        QVERIFY(f->SpaceLabel()->isHidden());
        QVERIFY(f->SpaceLabel()->text().isEmpty());
        QVERIFY(!f->BreakdownPanel()->isHidden());
        QCOMPARE(f->BreakdownPanel()->text(),
                 BreakdownHtml(*f->Analysis().Breakdown(), true, f->BreakdownPanel()->PartsPerLine()));
        f->DeletedScanAction()->trigger();
        QVERIFY(!f->SpaceLabel()->isHidden());

        // A failed run leaves the lines of the file shown.
        const QString bad = QString::fromStdString(WriteTempFile(fx::Bytes(3 * 4096, 'x'), "free-bad.1CD"));
        f->LoadDatabase(bad);
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QVERIFY(f.Dialogs->Errors[0].startsWith(QStringLiteral("Ошибка чтения БД")));
        QVERIFY(!f->SpaceLabel()->isHidden());
        QVERIFY(!f->BreakdownPanel()->isHidden());

        // The plain build starts without the scan: no line after a run.
        TTestWindow plain = MakeTestWindow(PlainVariant());
        plain->LoadDatabase(db_[0]);
        QVERIFY(plain->SpaceLabel()->isHidden());
        plain->DeletedScanAction()->trigger();
        QVERIFY(!plain->SpaceLabel()->isHidden());
    }

    void mapNamesFreePages_data() { AddLayouts(); }

    void mapNamesFreePages() {
        QFETCH(int, which);
        const fx::DbPlacement& l = layout_[which];
        TTestWindow f = MakeTestWindow(FullVariant());
        f->LoadDatabase(db_[which]);
        f->MapAction()->trigger();
        QVERIFY(f->Map());
        TMapGrid* grid = f->MapPanel()->Grid;
        const std::size_t cols = grid->ColCount();
        const QColor empty = ColourOf(SystemMapPalette(f->MapPanel()->palette()), TMapColour::Empty);
        QCOMPARE(l.freePages.size(), std::size_t(3));
        for (uint32_t page : l.freePages) {
            grid->SelectCell(page % cols, page / cols);
            QCOMPARE(f->MapPanel()->DataLabel->text(), QStringLiteral("Данные: Свободная страница"));
            QCOMPARE(f->MapPanel()->StatusLabel->text(), QStringLiteral("Статус: Пусто"));
            QCOMPARE(f->MapPanel()->OffsetLabel->text(),
                     QStringLiteral("Страница %1 (смещение %2)")
                         .arg(QString::fromStdString(FormatNumber(page, true)),
                              QString::fromStdString(FormatNumber(uint64_t(page) * f->Map()->PageSize(), true))));
            QCOMPARE(grid->CellColour(page % cols, page / cols), empty);
        }
        // The list page that names them is bookkeeping, as page 1 is.
        const uint32_t list = l.freeListPages.at(0);
        grid->SelectCell(list % cols, list / cols);
        QCOMPARE(f->MapPanel()->DataLabel->text(), QStringLiteral("Данные: Free blocks"));
        QCOMPARE(grid->CellColour(list % cols, list / cols), ColourOf(DefaultMapPalette(), TMapColour::Service));
        // A table page still reads as the table's.
        const uint32_t data = l.tables[0].data.dataPages.at(0);
        grid->SelectCell(data % cols, data / cols);
        QCOMPARE(f->MapPanel()->DataLabel->text(),
                 QStringLiteral("Данные: ") + QString::fromStdString(l.tables[0].name) + QStringLiteral(" данные"));
    }
};

QTEST_MAIN(FreeSpaceTest)
#include "FreeSpaceTest.moc"
