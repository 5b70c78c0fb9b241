// Pictures of both builds on the demonstration database: the tree with the
// free-space column and its summary line, and the page map, written under
// the build folder's screenshots/ for a look by eye.
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <thread>

#include "cli/Demo.h"
#include "tests/ui/FakeDialogs.h"
#include "ui/MainWindow.h"
#include "ui/MapPanel.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "ui/Skin.h"
#include "ui/KindTotalsPane.h"
#include "ui/TreeFilter.h"
#include <QTabWidget>
#include <QLineEdit>

using namespace morvane;
using namespace morvane::uitest;

namespace {
// The demonstration file read slowly, so that a picture catches the run.
class TSlowFile final : public TByteSource {
public:
    explicit TSlowFile(const std::string& path) : inner_(OpenFileSource(path)) {}
    uint64_t Size() const override { return inner_->Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        return inner_->ReadAt(offset, out);
    }

private:
    std::shared_ptr<TByteSource> inner_;
};
} // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_;
    QString out_ = QStringLiteral(MORVANE_SCREENSHOT_DIR);

    void Save(QWidget& w, const QString& name) {
        QVERIFY(QDir().mkpath(out_));
        const QString path = out_ + QLatin1Char('/') + name;
        QVERIFY(w.grab().save(path));
        qInfo("%s", qPrintable(path));
    }

    // The first group of the tree opened and one of its rows current, so the
    // picture shows the tree lines and the group colours.
    static void OpenFirstGroup(MainWindow& w) {
        for (int r = 0; r < w.TreeModel()->rowCount(); ++r) {
            const QModelIndex group = w.TreeModel()->index(r, 0);
            if (!w.TreeModel()->hasChildren(group)) continue;
            w.Tree()->expand(group);
            w.Tree()->setCurrentIndex(w.TreeModel()->index(0, 0, group));
            return;
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("Demo.1CD"));
        cli::MakeDemoDatabase(QFile::encodeName(file_).toStdString());
        ApplySkin(*qApp);
    }

    void fullBuild() {
        MainWindow w(FullVariant(), std::make_unique<TFakeDialogs>());
        // Wide enough for every column with "Свободно" shown after them.
        w.resize(1340, 727);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadDatabase(file_);
        QVERIFY(w.TreeModel()->rowCount() > 0);
        w.ShowFreeAction()->trigger();
        QVERIFY(!w.SpaceLabel()->isHidden());
        OpenFirstGroup(w);
        w.Tree()->setFocus();
        QTest::qWait(50);
        Save(w, QStringLiteral("morvane-tree.png"));

        w.MapAction()->trigger();
        QVERIFY(w.Map());
        w.MapPanel()->Grid->SelectCell(12, 1);
        QTest::qWait(50);
        Save(w, QStringLiteral("morvane-map.png"));
        w.MapAction()->trigger();

        // The same file again on a slow disk: the tree stays while the status
        // bar shows the run, then Esc.
        w.SetSourceFactory([](const std::string& path) { return std::make_shared<TSlowFile>(path); });
        QTimer::singleShot(1300, &w, [&] {
            Save(w, QStringLiteral("morvane-progress.png"));
            w.CancelAnalysis();
        });
        w.RerunAction()->trigger();
        QCOMPARE(w.StatusLabel()->text(), QStringLiteral("Анализ отменён"));
        QTest::qWait(50);
        Save(w, QStringLiteral("morvane-cancelled.png"));
    }

    // Both builds as a maximised window on three common screens, the
    // breakdown reflowed, the find bar in use on the largest.
    void screenSizes() {
        for (const QSize size : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)})
            for (const bool full : {true, false}) {
                if (!full) {
                    qApp->setStyleSheet(QString());
                    qApp->setPalette(qApp->style()->standardPalette());
                } else {
                    ApplySkin(*qApp);
                }
                MainWindow w(full ? FullVariant() : PlainVariant(), std::make_unique<TFakeDialogs>());
                // The screen less a task bar and the window's title bar.
                w.resize(size - QSize(0, 70));
                w.show();
                QVERIFY(QTest::qWaitForWindowExposed(&w));
                w.LoadDatabase(file_);
                OpenFirstGroup(w);
                if (size.width() == 1920 && full) w.Filter()->Field()->setText(QStringLiteral("справочник"));
                QTest::qWait(50);
                QVERIFY(w.minimumSizeHint().width() <= size.width());
                Save(w, QStringLiteral("%1-%2x%3.png")
                            .arg(full ? QStringLiteral("morvane") : QStringLiteral("morvane-plain"))
                            .arg(size.width())
                            .arg(size.height()));
                if (full && size.width() == 1366) {
                    auto* tabs = qobject_cast<QTabWidget*>(w.KindsPane()->parentWidget()->parentWidget());
                    QVERIFY(tabs);
                    tabs->setCurrentWidget(w.KindsPane());
                    QTest::qWait(50);
                    Save(w, QStringLiteral("morvane-kinds.png"));
                }
            }
    }

    void plainBuild() {
        // The plain build has no skin.
        qApp->setStyleSheet(QString());
        qApp->setPalette(qApp->style()->standardPalette());
        MainWindow w(PlainVariant(), std::make_unique<TFakeDialogs>());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadDatabase(file_);
        OpenFirstGroup(w);
        QTest::qWait(50);
        Save(w, QStringLiteral("morvane-plain-tree.png"));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
