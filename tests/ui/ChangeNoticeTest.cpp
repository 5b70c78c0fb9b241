// A file that changed while the window analysed it: a notice bar above the
// tree says what changed, and "Повторить" analyses the file again; a run
// over an unchanged file shows no bar.
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <atomic>

#include "ui/ChangeNotice.h"
#include "tests/ui/WindowFixture.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// A database whose size the system reports grown by the end of the run, as
// when the platform adds pages meanwhile.
class TGrowingSource final : public TByteSource {
public:
    explicit TGrowingSource(fx::Bytes image) : inner_(std::move(image)) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override { return inner_.ReadAt(offset, out); }
    std::optional<TFileState> OpenState() const override { return TFileState{inner_.Size(), 1, 1, 7, 9}; }
    std::optional<TFileState> CurrentState() const override { return TFileState{inner_.Size() + 8192, 2, 2, 7, 9}; }

private:
    TMemorySource inner_;
};

} // namespace

class ChangeNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void aChangedFileShowsTheBarAndRetryRunsAgain() {
        const std::string path = WriteTempFile(fx::BuildImage(SampleDb(fx::Layout::Older)), "changing.1CD");
        TTestWindow f = MakeTestWindow(FullVariant());
        auto opened = std::make_shared<std::atomic<int>>(0);
        auto changing = std::make_shared<std::atomic<bool>>(true);
        f->SetSourceFactory([opened, changing](const std::string& p) -> std::shared_ptr<TByteSource> {
            ++*opened;
            if (*changing) {
                auto plain = OpenFileSource(p);
                fx::Bytes bytes(plain->Size());
                plain->ReadAt(0, bytes);
                return std::make_shared<TGrowingSource>(std::move(bytes));
            }
            return OpenFileSource(p);
        });
        f->show();
        f->LoadDatabase(QString::fromStdString(path));
        auto* bar = f->findChild<TChangeNotice*>(QStringLiteral("changeNotice"));
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        const QString text = bar->findChild<QLabel*>(QStringLiteral("changeNoticeText"))->text();
        QVERIFY2(text.contains(QStringLiteral("изменился во время анализа")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("размер")), qPrintable(text));
        QCOMPARE(bar->RetryButton()->text(), QStringLiteral("Повторить"));
        QDir().mkpath(QStringLiteral(MORVANE_SCREENSHOT_DIR));
        f->grab().save(QStringLiteral(MORVANE_SCREENSHOT_DIR "/change-notice.png"));

        // The file keeps still now: the run again shows no bar.
        *changing = false;
        QTest::mouseClick(bar->RetryButton(), Qt::LeftButton);
        QTRY_VERIFY(!f->Running());
        QTRY_COMPARE(opened->load(), 2);
        QTRY_VERIFY(!bar->isVisible());
    }
};

QTEST_MAIN(ChangeNoticeTest)
#include "ChangeNoticeTest.moc"
