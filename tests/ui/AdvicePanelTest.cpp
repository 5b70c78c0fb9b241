// The panel "Что можно вернуть": filled after a run in both builds, a click
// on an entry selects its tables in the tree, hidden with the tree.
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QtTest>
#include <set>

#include "ui/advice/AdvicePanel.h"
#include "tests/ui/WindowFixture.h"
#include "ui/MainWindow.h"
#include "ui/MapPanel.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

class AdvicePanelTest : public QObject {
    Q_OBJECT
    QString db_;

private slots:
    void initTestCase() {
        // Deleted records, free blob chunks and free pages: a compaction gives
        // back more than 5 % of this small file.
        fx::DbLayout s = SampleDb(fx::Layout::Older);
        s.tables[0].freeChunks = 4;
        s.freePages.count = 6;
        db_ = QString::fromStdString(WriteTempFile(fx::BuildImage(s), "advice-panel.1CD"));
    }

    void entriesSelectTheirTables_data() {
        QTest::addColumn<bool>("plain");
        QTest::newRow("full") << false;
        QTest::newRow("plain") << true;
    }

    void entriesSelectTheirTables() {
        QFETCH(bool, plain);
        TTestWindow f = MakeTestWindow(plain ? PlainVariant() : FullVariant());
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        TAdvicePanel* panel = f->AdvicePanel();
        QVERIFY(panel && panel->isHidden());
        f->LoadDatabase(db_);
        QVERIFY(panel->isVisible());
        // Without the deleted-record scan the free space inside tables is
        // unknown: the panel says so; with it, the compaction shows.
        if (!f->Analysis().AnalysedDeleted()) {
            QCOMPARE(panel->List()->count(), 0);
            QVERIFY(panel->ReclaimText().isEmpty());
            QVERIFY2(panel->Details()->text().contains(QStringLiteral("не проверены: compaction")),
                     qPrintable(panel->Details()->text()));
            f->DeletedScanAction()->trigger();
            QTRY_VERIFY(f->Analysis().AnalysedDeleted());
        }
        const TRunAdvice& advice = panel->Advice();
        QVERIFY(!advice.Result.Entries.empty());
        QCOMPARE(panel->List()->count(), int(advice.Result.Entries.size()));
        QVERIFY(panel->List()->item(0)->text().startsWith(QStringLiteral("Сжатие таблиц: ")));
        QCOMPARE(panel->Details()->text(), QString::fromStdString(advice.Result.Entries[0].Text));
        // The reclaimable line heads the summary under the tree.
        QVERIFY(f->SpaceLabel()->text().startsWith(panel->ReclaimText() + QLatin1Char('\n')));

        // A click on the entry: its tables, and only they, are selected.
        const QRect first = panel->List()->visualItemRect(panel->List()->item(0));
        QTest::mouseClick(panel->List()->viewport(), Qt::LeftButton, {}, first.center());
        std::set<std::string> selected;
        for (const QModelIndex& i : f->Tree()->selectionModel()->selectedRows())
            if (const TRowNode* n = f->TreeModel()->NodeOf(i)) selected.insert(n->Row.TableName);
        const auto& tables = advice.Result.Entries[0].Tables;
        QCOMPARE(selected, std::set<std::string>(tables.begin(), tables.end()));
        QVERIFY(!selected.empty());

        if (plain) return;
        // The page map takes the tree's place, and the panel's.
        f->MapAction()->trigger();
        QVERIFY(panel->isHidden());
        f->MapAction()->trigger();
        QVERIFY(panel->isVisible());
        QVERIFY(QDir().mkpath(QStringLiteral(MORVANE_SCREENSHOT_DIR)));
        QVERIFY(f.Window->grab().save(QStringLiteral(MORVANE_SCREENSHOT_DIR "/advice-panel.png")));
    }
};

QTEST_MAIN(AdvicePanelTest)
#include "AdvicePanelTest.moc"
