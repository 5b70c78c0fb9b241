// The window an administrator works in: it fits small screens, remembers
// between starts, finds rows, totals by kind; pictures at three screen sizes.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <thread>

#include "ui/BreakdownPanel.h"
#include "ui/Comparison.h"
#include "cli/Demo.h"
#include "tests/ui/WindowFixture.h"
#include "analysis/KindTotals.h"
#include "ui/KindTotalsPane.h"
#include "ui/MainWindow.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "ui/Skin.h"
#include "ui/TreeFilter.h"
#include "ui/TreeHeader.h"
#include "ui/TreemapPanel.h"
#include "ui/TreemapView.h"
#include "tests/ui/UiFixtures.h"
#include "ui/WindowSettings.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// The demonstration file read slowly, so that a look catches the run.
class TSlowFile final : public TByteSource {
public:
    explicit TSlowFile(const std::string& path) : inner_(OpenFileSource(path)) {}
    uint64_t Size() const override { return inner_->Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return inner_->ReadAt(offset, out);
    }

private:
    std::shared_ptr<TByteSource> inner_;
};

// The rows shown (not hidden by the filter), depth first, indented.
QStringList ShownRows(const MainWindow& w) {
    QStringList out;
    const TRowModel& m = *w.TreeModel();
    std::function<void(const QModelIndex&, int)> visit = [&](const QModelIndex& parent, int depth) {
        for (int r = 0; r < m.rowCount(parent); ++r) {
            if (w.Tree()->isRowHidden(r, parent)) continue;
            const QModelIndex i = m.index(r, 0, parent);
            out << QString(depth * 2, QLatin1Char(' ')) + i.data().toString();
            visit(i, depth + 1);
        }
    };
    visit({}, 0);
    return out;
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString demo_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        demo_ = dir_.filePath(QStringLiteral("Demo.1CD"));
        cli::MakeDemoDatabase(QFile::encodeName(demo_).toStdString());
    }

    // With a database shown, both builds fit a 1024 pixel wide screen.
    void fitsA1024PixelScreen_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("Morvane") << true;
        QTest::newRow("MorvanePlain") << false;
    }
    void fitsA1024PixelScreen() {
        QFETCH(bool, full);
        TTestWindow f = MakeTestWindow(full ? FullVariant() : PlainVariant());
        f->resize(1024, 768);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(demo_);
        f->ShowFreeAction()->trigger();
        QCoreApplication::processEvents();
        QVERIFY2(f->minimumSizeHint().width() <= 1000, qPrintable(QString::number(f->minimumSizeHint().width())));
        QVERIFY2(f->minimumSizeHint().height() <= 700, qPrintable(QString::number(f->minimumSizeHint().height())));
        f->resize(1000, 700);
        QCoreApplication::processEvents();
        QCOMPARE(f->width(), 1000);
        // The tree scrolls sideways rather than widen the window.
        QVERIFY(f->TreeHeader()->length() > f->Tree()->viewport()->width());
        // The breakdown under the tree is whole within the window.
        QVERIFY(f->BreakdownPanel()->width() <= f->width());
        QVERIFY(f->BreakdownPanel()->sizeHint().width() <= f->width());
        if (full) QVERIFY(f->Splitter()->handleWidth() >= 6);
        // The breakdown's parts fewer to a line; three where there is room.
        QVERIFY(f->BreakdownPanel()->PartsPerLine() < 3);
        f->resize(1900, 900);
        QCoreApplication::processEvents();
        QCOMPARE(f->BreakdownPanel()->PartsPerLine(), 3);
    }

    // Spare width goes to "Объект 1С" and "Назначение", as far as their
    // texts need, and back when the window narrows.
    void spareWidthToTheTextColumns() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->resize(1900, 900);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        f->LoadDatabase(demo_);
        QCoreApplication::processEvents();
        const int purpose = f->TreeHeader()->sectionSize(colPurpose);
        QVERIFY(purpose > ColumnInfo(colPurpose).Width);
        QVERIFY(purpose >= f->Tree()->ContentWidth(colPurpose) ||
                f->TreeHeader()->length() >= f->Tree()->viewport()->width());
        QVERIFY(f->TreeHeader()->sectionSize(colObject) <= ColumnInfo(colObject).MaxWidth);
        f->resize(1000, 700);
        QCoreApplication::processEvents();
        QCOMPARE(f->TreeHeader()->sectionSize(colPurpose), ColumnInfo(colPurpose).Width);
        // A width set by hand stays.
        f->TreeHeader()->resizeSection(colPurpose, 150);
        f->resize(1900, 900);
        QCoreApplication::processEvents();
        f->resize(1000, 700);
        QCoreApplication::processEvents();
        QVERIFY(f->TreeHeader()->sectionSize(colPurpose) >= 150);
    }

    // What the window remembers, written to a settings file of the test's own
    // and read back by a new window.
    void settingsComeBackAtTheNextStart() {
        const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
        auto settings = std::make_shared<QSettings>(ini, QSettings::IniFormat);
        const QString other = dir_.filePath(QStringLiteral("Other.1CD"));
        QVERIFY(QFile::copy(demo_, other));
        {
            TTestWindow f = MakeTestWindow(FullVariant());
            f->SetSettings(settings);
            f.Dialogs->Answers = {demo_};
            f->OpenAction()->trigger();
            f->LoadDatabase(other);
            f->ThousandsAction()->trigger();
            f->ShowFreeAction()->trigger();
            f->HeaderClicked(Qt::LeftButton, colBlob);
            f->TreemapPanel()->SetMeasure(TTreemapMeasure::Disk);
            f->resize(1100, 690);
            f->Splitter()->setSizes({300, 200});
            f->close();
        }
        QFile::remove(other); // gone by the next start: marked, not offered
        TTestWindow f = MakeTestWindow(FullVariant());
        f->SetSettings(std::make_shared<QSettings>(ini, QSettings::IniFormat));
        QVERIFY(!f->ThousandsAction()->isChecked());
        QVERIFY(!f->TreeModel()->SeparateThousands());
        QVERIFY(f->DeletedScanAction()->isChecked());
        QVERIFY(f->ShowFreeAction()->isChecked());
        QVERIFY(!f->TreeHeader()->isSectionHidden(colFree));
        QCOMPARE(f->TreemapPanel()->Measure(), TTreemapMeasure::Disk);
        QCOMPARE(f->size(), QSize(1100, 690));
        QCOMPARE(f->RecentFiles(), (QStringList{other, demo_}));
        QCOMPARE(f->LastFolder(QStringLiteral("open")), dir_.path());
        // The recent files end the "Открыть" menu.
        QStringList recent;
        for (QAction* a : f->OpenMenu()->actions())
            if (a->objectName() == QStringLiteral("recentFileAction"))
                recent << a->text() + (a->isEnabled() ? "" : " -");
        QCOMPARE(recent.size(), 2);
        QVERIFY(recent[0].startsWith(QStringLiteral("&1  ")) &&
                recent[0].contains(QStringLiteral("(файл не найден)")) && recent[0].endsWith(" -"));
        QVERIFY(recent[1].startsWith(QStringLiteral("&2  ")) && !recent[1].endsWith(" -"));
        QCOMPARE(f->OpenMenu()->actions().constLast(), f->ClearRecentAction());
        // The sort chosen last is the sort of the next file.
        f->findChildren<QAction*>(QStringLiteral("recentFileAction"))[1]->trigger();
        QCOMPARE(f->ShownFileName(), demo_);
        QCOMPARE(f->SortColumn(), int(colBlob));
        QVERIFY(f->SortDescending());
        QCOMPARE(f->TreeHeader()->sortIndicatorSection(), int(colBlob));
        // The open dialog starts where the last file was picked.
        f->OpenAction()->trigger();
        QCOMPARE(f.Dialogs->Folders, QStringList{dir_.path()});

        // The reset: a first start's switches, nothing remembered.
        f->ResetSettingsAction()->trigger();
        QVERIFY(f->ThousandsAction()->isChecked());
        QVERIFY(!f->ShowFreeAction()->isChecked());
        QCOMPARE(f->TreemapPanel()->Measure(), TTreemapMeasure::Total);
        QVERIFY(f->RecentFiles().isEmpty());
        QVERIFY(QSettings(ini, QSettings::IniFormat).allKeys().isEmpty());
        QVERIFY(f->findChildren<QAction*>(QStringLiteral("recentFileAction")).isEmpty() ||
                !f->OpenMenu()->actions().contains(f->findChildren<QAction*>(QStringLiteral("recentFileAction"))[0]));
    }

    // During a run the title names the file and an empty picture says a run
    // goes on; a saved snapshot is confirmed with its path.
    void saysWhatHappens() {
        TTestWindow f = MakeTestWindow(FullVariant());
        f->SetSourceFactory([](const std::string& path) { return std::make_shared<TSlowFile>(path); });
        QString title, picture;
        QTimer::singleShot(150, f.Window.get(), [&] {
            title = f->windowTitle();
            picture = f->TreemapPanel()->View()->Message();
            f->CancelAnalysis();
        });
        f->LoadDatabase(demo_);
        QCOMPARE(title, QStringLiteral("Размеры таблиц: ") + QDir::toNativeSeparators(demo_));
        QCOMPARE(picture, QStringLiteral("Анализ…"));
        // Cancelled with nothing shown: the title and the picture as before.
        QCOMPARE(f->windowTitle(), QStringLiteral("Размеры объектов базы"));
        QVERIFY(f->TreemapPanel()->View()->Message() != QStringLiteral("Анализ…"));
        f->SetSourceFactory(nullptr);
        f->LoadDatabase(demo_);
        QVERIFY(f->TreemapPanel()->View()->Message().isEmpty());
        auto* comparison = f->findChild<TComparison*>();
        QVERIFY(comparison);
        const QString snapshot = dir_.filePath(QStringLiteral("demo.json"));
        QVERIFY(comparison->SaveSnapshot(snapshot));
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Файл сохранён: ") + QDir::toNativeSeparators(snapshot));
        QVERIFY(comparison->SaveSnapshot(snapshot));
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Файл заменён: ") + QDir::toNativeSeparators(snapshot));
    }

    // The recent list: newest first, each file once, ten at most.
    void recentFilesList() {
        QStringList files;
        for (int i = 0; i < 12; ++i) files = WithRecentFile(files, QStringLiteral("/b/%1.1CD").arg(i));
        QCOMPARE(files.size(), kRecentFilesMax);
        QCOMPARE(files.first(), QStringLiteral("/b/11.1CD"));
        QCOMPARE(files.last(), QStringLiteral("/b/2.1CD"));
        files = WithRecentFile(files, QStringLiteral("/b/5.1CD"));
        QCOMPARE(files.first(), QStringLiteral("/b/5.1CD"));
        QCOMPARE(files.count(QStringLiteral("/b/5.1CD")), 1);
        QCOMPARE(files.size(), kRecentFilesMax);
    }

    // The find bar: names in any case, Cyrillic too, rows with their groups;
    // Esc brings back the tree as it was.
    void filterFindsRowsWithTheirGroups() {
        TRowTree tree; // outlives the window
        TRowRecord doc = Row("_Document12", "Документ.ЗаказПокупателя", 1000);
        doc.TotalSize = 1000;
        TRowRecord tab = Row("_Document12_VT30", "Документ.ЗаказПокупателя.Товары", 300);
        tab.TotalSize = 300;
        TRowRecord ref = Row("_Reference5", "Справочник.Номенклатура", 700);
        ref.TotalSize = 700;
        TRowRecord cfg = Row("CONFIG", "", 50);
        cfg.TotalSize = 50;
        tree.AddTableRow(doc, "");
        tree.AddTableRow(tab, "Документ.ЗаказПокупателя");
        tree.AddTableRow(ref, "");
        tree.AddTableRow(cfg, "");
        TTestWindow f = MakeTestWindow(FullVariant());
        f->TreeModel()->SetTree(&tree);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        const QModelIndex group = f->TreeModel()->index(0, 0);
        QVERIFY(f->TreeModel()->hasChildren(group) && !f->Tree()->isExpanded(group));
        const QStringList all = ShownRows(*f.Window);

        // Ctrl+F puts the cursor in the field.
        QTest::keyClick(f.Window.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(f->Filter()->Field()->hasFocus());
        struct Case {
            QString text;
            QStringList rows;
            QString found;
        };
        const Case cases[] = {
            // Lower case finds the capitalised Cyrillic name; the group stays above its row.
            {QStringLiteral("товары"), {"_Document12", "  _Document12_VT30"}, "Найдено таблиц: 1"},
            {QStringLiteral("НОМЕНКЛАТ"), {"_Reference5"}, "Найдено таблиц: 1"},
            {QStringLiteral("_document12"),
             {"_Document12", "  _Document12_VT30", "  _Document12"},
             "Найдено таблиц: 2"},
            {QStringLiteral("config"), {"CONFIG"}, "Найдено таблиц: 1"},
            {QStringLiteral("ничего такого"), {}, "Ничего не найдено"},
        };
        for (const Case& c : cases) {
            f->Filter()->Field()->setText(c.text);
            QCOMPARE(ShownRows(*f.Window), c.rows);
            QVERIFY2(f->Filter()->Found()->text().startsWith(c.found), qPrintable(f->Filter()->Found()->text()));
        }
        // The count comes with the sum of "Всего".
        f->Filter()->Field()->setText(QStringLiteral("_Document12"));
        QVERIFY2(f->Filter()->Found()->text().contains(QStringLiteral("(1 300 байт)")),
                 qPrintable(f->Filter()->Found()->text()));
        QVERIFY(f->Filter()->Matches(tree.Top[0].get()));
        QVERIFY(!f->Filter()->Matches(tree.Top[1].get()));
        // Esc: every row again, the group closed as it was.
        QTest::keyClick(f->Filter()->Field(), Qt::Key_Escape);
        QVERIFY(f->Filter()->Text().isEmpty());
        QCOMPARE(ShownRows(*f.Window), all);
        QVERIFY(!f->Tree()->isExpanded(group));
        QVERIFY(f->Filter()->Found()->text().isEmpty());
        // Esc in the tree clears it as well.
        f->Filter()->Field()->setText(QStringLiteral("номенклатура"));
        QCOMPARE(ShownRows(*f.Window).size(), 1);
        QTest::keyClick(f->Tree(), Qt::Key_Escape);
        QCOMPARE(ShownRows(*f.Window), all);
    }

    // Totals by kind: every table once, the group's own table among them,
    // the platform's tables apart, largest first.
    void totalsByKind() {
        TRowTree tree;
        auto add = [&](const char* table, const char* object, uint64_t total, uint64_t disk, const char* owner = "") {
            TRowRecord r = Row(table, object, total);
            r.TotalSize = total;
            r.DiskSize = disk;
            r.FileBytes = 100000;
            tree.AddTableRow(r, owner);
        };
        add("_Document12", "Документы.Заказ", 1000, 8192);
        add("_Document12_VT30", "Документы.Заказ.Товары", 300, 8192, "Документы.Заказ");
        add("_Reference5", "Справочники.Номенклатура", 700, 4096);
        add("_Reference6", "Справочники.Склады", 100, 4096);
        add("CONFIG", "", 5000, 40960);
        const TKindTotals totals = KindTotalsOf(tree);
        QCOMPARE(totals.FileBytes, uint64_t(100000));
        QCOMPARE(int(totals.Kinds.size()), 3);
        QCOMPARE(totals.Kinds[0].Kind, std::string(kPlatformKind));
        QCOMPARE(totals.Kinds[0].Tables, uint64_t(1));
        QCOMPARE(totals.Kinds[1].Kind, std::string("Документы"));
        QCOMPARE(totals.Kinds[1].Tables, uint64_t(2));
        QCOMPARE(totals.Kinds[1].Total, uint64_t(1300));
        QCOMPARE(totals.Kinds[1].Disk, uint64_t(16384));
        QCOMPARE(KindShareText(totals.Kinds[1], totals.FileBytes), std::string("16,4"));
        QCOMPARE(totals.Kinds[2].Kind, std::string("Справочники"));
        QCOMPARE(totals.Kinds[2].Total, uint64_t(800));

        // The tab beside the treemap shows them.
        TTestWindow f = MakeTestWindow(FullVariant());
        f->LoadDatabase(demo_);
        TKindTotalsPane* pane = f->KindsPane();
        QVERIFY(pane);
        auto* tabs = qobject_cast<QTabWidget*>(pane->parentWidget()->parentWidget());
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(tabs->indexOf(pane)), QStringLiteral("По видам"));
        const TKindTotals demo = KindTotalsOf(f->Analysis().Rows());
        QCOMPARE(pane->rowCount(), int(demo.Kinds.size()));
        QCOMPARE(pane->horizontalHeaderItem(2)->text(), QStringLiteral("Всего"));
        uint64_t tables = 0;
        for (const auto& k : demo.Kinds) tables += k.Tables;
        QCOMPARE(tables, uint64_t(f->Analysis().Manager()->Tables().Count()));
        QVERIFY(pane->findItems(QStringLiteral("Платформа"), Qt::MatchExactly).size() == 1);
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
