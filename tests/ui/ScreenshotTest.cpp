// Pictures of the full build after opening a database, the tree and the
// map, written under the build folder's screenshots/ for a look by eye.
#include <QDir>
#include <QStatusBar>
#include <QStyle>
#include <QtTest>

#include "FakeDialogs.h"
#include "MainForm.h"
#include "MapPanel.h"
#include "ResultTree.h"
#include "RowModel.h"
#include "Skin.h"

using namespace morvane;
using namespace morvane::uitest;

class ScreenshotTest : public QObject {
    Q_OBJECT
    QString file_ = QStringLiteral(MORVANE_REALDB_DIR "/real-8214-a.1CD");
    QString out_ = QStringLiteral(MORVANE_SCREENSHOT_DIR);

    void Save(QWidget& w, const QString& name) {
        QVERIFY(QDir().mkpath(out_));
        const QString path = out_ + QLatin1Char('/') + name;
        QVERIFY(w.grab().save(path));
        qInfo("%s", qPrintable(path));
    }

private slots:
    void initTestCase() {
        if (!QFile::exists(file_)) QSKIP("real sample database real-8214-a.1CD not found");
        ApplySkin(*qApp);
    }

    void fullBuild() {
        TfrmMain w(FullVariant(), std::make_unique<TFakeDialogs>());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadDatabase(file_);
        QVERIFY(w.VSTModel->rowCount() > 0);
        // A group open, if the database has one, and a few rows selected.
        for (int r = 0; r < w.VSTModel->rowCount(); ++r)
            if (w.VSTModel->hasChildren(w.VSTModel->index(r, 0))) {
                w.VST->expand(w.VSTModel->index(r, 0));
                break;
            }
        w.VST->setCurrentIndex(w.VSTModel->index(2, 0));
        w.VST->setFocus();
        QTest::qWait(50);
        Save(w, QStringLiteral("morvane-tree.png"));

        w.mniCDmap->trigger();
        QVERIFY(w.Map());
        w.pnlMap->dgMap->SelectCell(12, 1);
        QTest::qWait(50);
        Save(w, QStringLiteral("morvane-map.png"));
    }

    void plainBuild() {
        // The plain build has no skin.
        qApp->setStyleSheet(QString());
        qApp->setPalette(qApp->style()->standardPalette());
        TfrmMain w(PlainVariant(), std::make_unique<TFakeDialogs>());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadDatabase(file_);
        QTest::qWait(50);
        Save(w, QStringLiteral("morvane-plain-tree.png"));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "ScreenshotTest.moc"
