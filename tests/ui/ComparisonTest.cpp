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
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "Comparison.h"
#include "Demo.h"
#include "DiffModel.h"
#include "FakeDialogs.h"
#include "MainForm.h"
#include "ResultTree.h"
#include "RowModel.h"
#include "Sides.h"
#include "Skin.h"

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
        TfrmMain w(FullVariant(), std::move(dialogs));
        w.resize(1340, 727);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* cmp = w.findChild<TComparison*>();
        QVERIFY(cmp);
        QVERIFY(!cmp->mniEndCompare->isVisible());

        // Nothing to save or compare before a database is open.
        cmp->mniSaveSnapshot->trigger();
        QCOMPARE(said->Messages, QStringList{QStringLiteral("Сначала откройте базу")});

        w.LoadDatabase(db_);
        const QString saved = dir_.filePath(QStringLiteral("Demo.json"));
        cmp->AskSnapshotPath = [&] { return saved; };
        cmp->mniSaveSnapshot->trigger();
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
        cmp->mniCompare->trigger();
        QVERIFY(said->Errors.isEmpty());
        QVERIFY(cmp->Comparing());
        QVERIFY(w.Tree()->isHidden());
        QVERIFY(!cmp->DiffView->isHidden());
        QVERIFY(cmp->mniEndCompare->isVisible());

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

        // Sorted by the change of "Всего", largest growth first; a click
        // on the header sorts the other way.
        QCOMPARE(m.NodeOf(m.index(0, 0))->Entry.Name, std::string("_COMMONSETTINGS"));
        cmp->DiffView->sortByColumn(dTotal, Qt::AscendingOrder);
        QCOMPARE(m.NodeOf(m.index(0, 0))->Entry.Name, std::string("_InfoRg999"));
        cmp->DiffView->sortByColumn(dTotal, Qt::DescendingOrder);

        QTest::qWait(50);
        QVERIFY(QDir().mkpath(QStringLiteral(MORVANE_SCREENSHOT_DIR)));
        QVERIFY(w.grab().save(QStringLiteral(MORVANE_SCREENSHOT_DIR "/morvane-compare.png")));

        // A snapshot of another format: the message, and the comparison stays.
        QFile in(saved);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.replace("\"format\": 1", "\"format\": 7");
        QFile v7(dir_.filePath(QStringLiteral("v7.json")));
        QVERIFY(v7.open(QIODevice::WriteOnly));
        v7.write(text);
        v7.close();
        QVERIFY(!cmp->CompareWith(v7.fileName()));
        QCOMPARE(said->Errors.size(), 1);
        QVERIFY(said->Errors[0].contains(QStringLiteral("формат 7, а эта версия программы читает формат 1")));
        QVERIFY(cmp->Comparing());

        // Leaving the comparison brings the tree back as it was.
        const int rows = w.TreeModel()->rowCount();
        cmp->mniEndCompare->trigger();
        QVERIFY(!cmp->Comparing());
        QVERIFY(!w.Tree()->isHidden());
        QVERIFY(cmp->DiffView->isHidden());
        QCOMPARE(w.TreeModel()->rowCount(), rows);
        // The treemap beside the tree comes back with it.
        if (auto* split = w.findChild<QSplitter*>(QStringLiteral("splTreemap"))) QVERIFY(!split->isHidden());

        // Opening a database again ends a comparison too.
        QVERIFY(cmp->CompareWith(edited));
        w.LoadDatabase(db_);
        QVERIFY(!cmp->Comparing());
        QVERIFY(!w.Tree()->isHidden());
    }
};

QTEST_MAIN(ComparisonTest)
#include "ComparisonTest.moc"
