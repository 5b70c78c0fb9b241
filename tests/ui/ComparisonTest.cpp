// Snapshots and comparisons in the window: a snapshot saved and read back,
// an edited older snapshot compared with the database shown, the delta
// columns' texts, colours and sorting, a refused snapshot, and the tree
// back when the comparison ends. Also the picture of a comparison.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <cstring>
#include <thread>
#include <QtTest>
#include <filesystem>

#include "ui/Comparison.h"
#include "ui/GrowthColours.h"
#include "ui/TreemapView.h"
#include "lowlevel/ByteSource.h"
#include "ui/TreeHeader.h"
#include "cli/Demo.h"
#include "ui/DiffModel.h"
#include "tests/ui/FakeDialogs.h"
#include "ui/MainWindow.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "compare/Sides.h"
#include "ui/Skin.h"

using namespace morvane;
using namespace morvane::uitest;

class ComparisonTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString db_;

    // The snapshot with PARAMS 1000 bytes bigger then, _COMMONSETTINGS not
    // there yet, and a table since dropped.
    QString EditedSnapshot(const QString& saved) {
        QFile in(saved);
        if (!in.open(QIODevice::ReadOnly)) return {};
        QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray tables;
        for (const auto v : root[QStringLiteral("tables")].toArray()) {
            QJsonObject t = v.toObject();
            const QString name = t[QStringLiteral("name")].toString();
            if (name == QStringLiteral("_COMMONSETTINGS")) continue;
            if (name == QStringLiteral("PARAMS")) {
                t[QStringLiteral("data_size")] = t[QStringLiteral("data_size")].toInteger() + 1000;
                t[QStringLiteral("total")] = t[QStringLiteral("total")].toInteger() + 1000;
                QJsonObject dropped = t;
                dropped[QStringLiteral("name")] = QStringLiteral("_InfoRg999");
                tables.append(dropped);
            }
            tables.append(t);
        }
        root[QStringLiteral("tables")] = tables;
        const QString path = dir_.filePath(QStringLiteral("edited.json"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(QJsonDocument(root).toJson());
        return path;
    }

    static const TDiffModel::TNode* Row(const TDiffModel& m, const QString& name) {
        for (int r = 0; r < m.rowCount(); ++r) {
            const auto* n = m.NodeOf(m.index(r, 0));
            if (n && QString::fromStdString(n->Entry.Name) == name) return n;
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        db_ = dir_.filePath(QStringLiteral("Demo.1CD"));
        cli::MakeDemoDatabase(QFile::encodeName(db_).toStdString());
        ApplySkin(*qApp);
    }

    void snapshotAndComparison() {
        auto dialogs = std::make_unique<TFakeDialogs>();
        TFakeDialogs* said = dialogs.get();
        MainWindow w(FullVariant(), std::move(dialogs));
        w.resize(1340, 727);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* cmp = w.findChild<TComparison*>();
        QVERIFY(cmp);
        QVERIFY(!cmp->EndCompareAction->isVisible());

        // Nothing to save or compare before a database is open.
        cmp->SaveSnapshotAction->trigger();
        QCOMPARE(said->Messages, QStringList{QStringLiteral("Сначала откройте базу")});

        w.LoadDatabase(db_);
        const QString saved = dir_.filePath(QStringLiteral("Demo.json"));
        cmp->AskSnapshotPath = [&] { return saved; };
        cmp->SaveSnapshotAction->trigger();
        QVERIFY(said->Errors.isEmpty());
        QCOMPARE(diff::KindOf(QFile::encodeName(saved).toStdString()), diff::TSideKind::Snapshot);
        // Never over the database.
        QVERIFY(!cmp->SaveSnapshot(db_));
        QCOMPARE(QFileInfo(db_).size(), QFileInfo(dir_.filePath(QStringLiteral("Demo.1CD"))).size());
        // Nor over a hard link to it.
        const QString hard = dir_.filePath(QStringLiteral("hard-link.json"));
        std::error_code linked;
        std::filesystem::create_hard_link(db_.toStdU16String(), hard.toStdU16String(), linked);
        QVERIFY2(!linked, linked.message().c_str());
        const QByteArray before = [&] {
            QFile f(db_);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!cmp->SaveSnapshot(hard));
        QVERIFY2(said->Errors.last().contains(QStringLiteral("это файл базы данных")), qPrintable(said->Errors.last()));
        QCOMPARE(
            [&] {
                QFile f(db_);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }(),
            before);
        QFile::remove(hard);
        said->Errors.clear();

        // The snapshot of the database shown: no change anywhere.
        QVERIFY(cmp->CompareWith(saved));
        for (const auto& e : cmp->Diff()->Tables) QCOMPARE(e.Status, diff::TStatus::Same);

        const QString edited = EditedSnapshot(saved);
        QVERIFY(!edited.isEmpty());
        cmp->AskComparedFile = [&] { return edited; };
        cmp->CompareAction->trigger();
        QVERIFY(said->Errors.isEmpty());
        QVERIFY(cmp->Comparing());
        QVERIFY(w.Tree()->isHidden());
        QVERIFY(!cmp->DiffView->isHidden());
        QVERIFY(cmp->EndCompareAction->isVisible());

        const TDiffModel& m = *cmp->DiffModel;
        const int dTotal = m.ColumnOf(TDiffModel::TKind::Delta, diff::figTotal);
        const int dRecords = m.ColumnOf(TDiffModel::TKind::Delta, diff::figRecords);
        QCOMPARE(m.headerData(dTotal, Qt::Horizontal).toString(), QStringLiteral("Δ Всего"));
        QCOMPARE(m.headerData(dRecords, Qt::Horizontal).toString(), QStringLiteral("Δ записей"));
        QVERIFY(!cmp->DiffView->isColumnHidden(dTotal));
        QVERIFY(!cmp->DiffView->isColumnHidden(dRecords));
        QVERIFY(cmp->DiffView->isColumnHidden(m.ColumnOf(TDiffModel::TKind::Delta, diff::figIndex)));

        const TDiffModel::TNode* params = Row(m, QStringLiteral("PARAMS"));
        QVERIFY(params);
        QCOMPARE(m.CellText(params, dTotal), QStringLiteral("-1 000"));
        w.ThousandsAction()->trigger();
        QCOMPARE(m.CellText(Row(m, QStringLiteral("PARAMS")), dTotal), QStringLiteral("-1000"));
        w.ThousandsAction()->trigger();
        params = Row(m, QStringLiteral("PARAMS"));
        QCOMPARE(m.CellColour(params, dTotal), kShrinkCool);
        const auto* added = Row(m, QStringLiteral("_COMMONSETTINGS"));
        QVERIFY(added);
        QCOMPARE(m.CellText(added, 2), QStringLiteral("новая"));
        QCOMPARE(m.CellColour(added, dTotal), kGrowthWarm);
        const auto* gone = Row(m, QStringLiteral("_InfoRg999"));
        QVERIFY(gone);
        QCOMPARE(m.CellText(gone, 2), QStringLiteral("удалена"));
        // The per-table change the other views can colour by.
        QVERIFY(diff::FindTable(*cmp->Diff(), "params"));

        // The two sides named, the older one a snapshot; the file's own
        // changes under the table; the change on disk shown at once.
        QVERIFY2(cmp->SidesLabel->text().startsWith(QStringLiteral("Было: снимок ") + QDir::toNativeSeparators(edited) +
                                                    QStringLiteral(" (база ") + QDir::toNativeSeparators(db_) +
                                                    QStringLiteral("), ")),
                 qPrintable(cmp->SidesLabel->text()));
        QVERIFY(cmp->SidesLabel->text().contains(QStringLiteral(" — Стало: ") + QDir::toNativeSeparators(db_) +
                                                 QStringLiteral(", ")));
        QVERIFY(!cmp->ComparisonPanel->isHidden());
        QVERIFY(cmp->FileChanges->topLevelItemCount() >= 2);
        QCOMPARE(cmp->FileChanges->topLevelItem(0)->text(0), QStringLiteral("Размер файла"));
        const int dDisk = m.ColumnOf(TDiffModel::TKind::Delta, diff::figDisk);
        const int dShare = m.ColumnOf(TDiffModel::TKind::FileShare, diff::figDisk);
        QCOMPARE(m.headerData(dShare, Qt::Horizontal).toString(), QStringLiteral("Δ % файла"));
        QVERIFY(!cmp->DiffView->isColumnHidden(dDisk));
        QVERIFY(!cmp->DiffView->isColumnHidden(dShare));
        // It starts at the top-left: the names in view.
        QCOMPARE(cmp->DiffView->horizontalScrollBar()->value(), 0);
        QCOMPARE(cmp->DiffView->verticalScrollBar()->value(), 0);
        // Header titles wrap into two lines as the tree's do.
        QVERIFY(qobject_cast<TTreeHeader*>(cmp->DiffView->header()));

        // The treemap of the newer side by growth: the new table is the
        // largest growth (the scale's red end), PARAMS shrank (blue).
        QVERIFY(cmp->GrowthView->Treemap());
        QCOMPARE(cmp->GrowthOf("_COMMONSETTINGS"), int64_t(cmp->LargestGrowth()));
        QCOMPARE(cmp->GrowthOf("PARAMS"), int64_t(-1000));
        QCOMPARE(GrowthColour(cmp->GrowthOf("_COMMONSETTINGS"), cmp->LargestGrowth()), kMostGrowth);
        const TRgb shrank = GrowthColour(cmp->GrowthOf("PARAMS"), cmp->LargestGrowth());
        QVERIFY(shrank.B > shrank.R);
        QCOMPARE(GrowthColour(cmp->GrowthOf("_Reference33"), cmp->LargestGrowth()), kNoChange);

        // Sorted by the change of "Всего", largest growth first; a click
        // on the header sorts the other way.
        QCOMPARE(m.NodeOf(m.index(0, 0))->Entry.Name, std::string("_COMMONSETTINGS"));
        cmp->DiffView->sortByColumn(dTotal, Qt::AscendingOrder);
        QCOMPARE(m.NodeOf(m.index(0, 0))->Entry.Name, std::string("_InfoRg999"));
        cmp->DiffView->sortByColumn(dTotal, Qt::DescendingOrder);

        QTest::qWait(50);
        QVERIFY(QDir().mkpath(QStringLiteral(MORVANE_SCREENSHOT_DIR)));
        QVERIFY(w.grab().save(QStringLiteral(MORVANE_SCREENSHOT_DIR "/morvane-compare.png")));
        cmp->TabsBelow->setCurrentWidget(cmp->GrowthView);
        QTest::qWait(50);
        QVERIFY(w.grab().save(QStringLiteral(MORVANE_SCREENSHOT_DIR "/morvane-compare-growth.png")));
        cmp->TabsBelow->setCurrentIndex(0);

        // A snapshot of another format: the message, and the comparison stays.
        QFile in(saved);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.replace("\"format\": 2", "\"format\": 7");
        QFile v7(dir_.filePath(QStringLiteral("v7.json")));
        QVERIFY(v7.open(QIODevice::WriteOnly));
        v7.write(text);
        v7.close();
        QVERIFY(!cmp->CompareWith(v7.fileName()));
        QCOMPARE(said->Errors.size(), 1);
        QVERIFY(said->Errors[0].contains(QStringLiteral("формат 7, а эта версия программы читает форматы 1–2")));
        QVERIFY(cmp->Comparing());

        // Leaving the comparison brings the tree back as it was.
        const int rows = w.TreeModel()->rowCount();
        cmp->EndCompareAction->trigger();
        QVERIFY(!cmp->Comparing());
        QVERIFY(!w.Tree()->isHidden());
        QVERIFY(cmp->DiffView->isHidden());
        QCOMPARE(w.TreeModel()->rowCount(), rows);
        // The treemap beside the tree comes back with it.
        if (auto* split = w.findChild<QSplitter*>(QStringLiteral("treemapSplitter"))) QVERIFY(!split->isHidden());

        // Another database: analysed on the worker, named without "снимок".
        QVERIFY(cmp->CompareWith(db_));
        QVERIFY(cmp->SidesLabel->text().startsWith(QStringLiteral("Было: ") + QDir::toNativeSeparators(db_) +
                                                   QStringLiteral(", ")));
        for (const auto& e : cmp->Diff()->Tables) QCOMPARE(e.Status, diff::TStatus::Same);
        QCOMPARE(cmp->FileChanges->topLevelItem(0)->text(3), QStringLiteral("0"));

        // Opening a database again ends a comparison too.
        QVERIFY(cmp->CompareWith(edited));
        w.LoadDatabase(db_);
        QVERIFY(!cmp->Comparing());
        QVERIFY(!w.Tree()->isHidden());
    }

    // The diverging scale: grey for no change, red for growth, blue for
    // shrinkage, deeper with the size of the change.
    void growthScale() {
        QCOMPARE(GrowthColour(0, 1000), kNoChange);
        QCOMPARE(GrowthColour(5, 0), kNoChange);
        QCOMPARE(GrowthColour(1000, 1000), kMostGrowth);
        QCOMPARE(GrowthColour(-1000, 1000), kMostShrink);
        QCOMPARE(GrowthColour(5000, 1000), kMostGrowth); // beyond the end stays at it
        int last = 255;
        for (int64_t d : {1, 10, 100, 500, 1000}) {
            const TRgb c = GrowthColour(d, 1000);
            QVERIFY(c.R >= c.B);
            QVERIFY(c.G <= last); // deeper with the change
            last = c.G;
        }
        const auto legend = GrowthLegend(4096);
        QCOMPARE(legend.size(), std::size_t(5));
        QCOMPARE(legend.front().Colour, kMostShrink);
        QCOMPARE(legend[2].Text, QStringLiteral("без изменений"));
        QCOMPARE(legend.back().Colour, kMostGrowth);
    }

    // "Сравнить с…" on a database on a slow disk: the window answers while
    // it is analysed, and "Отмена" stops it with nothing changed.
    void comparedDatabaseAnalysedOnTheWorkerAndCancelled() {
        auto dialogs = std::make_unique<TFakeDialogs>();
        TFakeDialogs* said = dialogs.get();
        MainWindow w(FullVariant(), std::move(dialogs));
        w.show();
        w.LoadDatabase(db_);
        auto* cmp = w.findChild<TComparison*>();
        QFile file(db_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        cmp->SourceFactory = [bytes](const std::string&) -> std::shared_ptr<TByteSource> {
            struct TSlow final : TByteSource {
                QByteArray Bytes;
                uint64_t Size() const override { return uint64_t(Bytes.size()); }
                std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    if (offset >= Size()) return 0;
                    const std::size_t n = std::min<std::size_t>(out.size(), std::size_t(Size() - offset));
                    std::memcpy(out.data(), Bytes.constData() + offset, n);
                    return n;
                }
            };
            auto s = std::make_shared<TSlow>();
            s->Bytes = bytes;
            return s;
        };
        bool answered = false;
        QTimer::singleShot(150, &w, [&] {
            answered = true; // the window's loop ran during the analysis
            QVERIFY(!w.CancelButton()->isHidden());
            QVERIFY(!w.OpenAction()->isEnabled());
            w.CancelButton()->click();
        });
        QVERIFY(!cmp->CompareWith(QStringLiteral("/slow/older.1CD")));
        QVERIFY(answered);
        QVERIFY(!cmp->Comparing());
        QVERIFY(said->Errors.isEmpty());
        QCOMPARE(w.StatusLabel()->text(), QStringLiteral("Сравнение отменено"));
        QVERIFY(w.OpenAction()->isEnabled());
        QVERIFY(w.CancelButton()->isHidden());
    }
};

QTEST_MAIN(ComparisonTest)
#include "ComparisonTest.moc"
