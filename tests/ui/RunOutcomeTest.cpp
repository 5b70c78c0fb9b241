// The outcome of a run on its worker thread against a stop that comes at its
// very end. A stop asked after the run's last step but before the outcome is
// set wins: Cancelled and no result, as the window then shows (nothing
// changes, "Анализ отменён"). A stop asked once the outcome is Done changes
// nothing: the window shows the result, and the result reads its file on
// (exports, the map) with no stop to heed.
#include <QtTest>
#include <functional>
#include <memory>

#include "ui/AnalysisRun.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// An image whose file state is asked for once the run's steps are done (the
// check whether the file changed meanwhile): the test's hook runs then.
class THookedSource final : public TByteSource {
public:
    THookedSource(fx::Bytes image, std::function<void()> atEnd)
        : image_(std::move(image)), inner_(std::span<const uint8_t>(image_)), atEnd_(std::move(atEnd)) {}
    uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override { return inner_.ReadAt(offset, out); }
    std::optional<TFileState> OpenState() const override {
        if (atEnd_) atEnd_();
        return std::nullopt;
    }

private:
    fx::Bytes image_;
    TMemorySource inner_;
    std::function<void()> atEnd_;
};

} // namespace

class RunOutcomeTest : public QObject {
    Q_OBJECT
private slots:
    void aStopAfterTheLastStepCancels() {
        for (const unsigned threads : {1u, 4u}) {
            int hooked = 0;
            TAnalysisRun* self = nullptr;
            TAnalysisRun run(
                [&](const std::string&) {
                    return std::make_shared<THookedSource>(fx::BuildImage(SampleDb(fx::Layout::Newer)), [&] {
                        ++hooked;
                        self->Cancel();
                    });
                },
                QStringLiteral("stopped.1CD"), true, threads);
            self = &run;
            run.Start();
            run.Wait();
            QCOMPARE(hooked, 1);
            QCOMPARE(run.Outcome(), TAnalysisRun::TOutcome::Cancelled);
            QVERIFY(!run.TakeResult());
        }
    }

    void aStopOnceDoneLeavesAResultThatReadsItsFile() {
        TAnalysisRun run(
            [](const std::string&) {
                return std::make_shared<TMemorySource>(fx::BuildImage(SampleDb(fx::Layout::Newer)));
            },
            QStringLiteral("done.1CD"), true, 2);
        // On the worker, right after the outcome is set.
        connect(
            &run, &TAnalysisRun::Finished, &run, [&run] { run.Cancel(); }, Qt::DirectConnection);
        run.Start();
        run.Wait();
        QCOMPARE(run.Outcome(), TAnalysisRun::TOutcome::Done);
        const std::unique_ptr<TAnalysis> result = run.TakeResult();
        QVERIFY(result && result->Manager());
        QVERIFY(!result->Rows().Empty());
        std::vector<uint8_t> page(4096);
        QCOMPARE(result->Manager()->File().ReadAt(0, page), page.size());
    }
};

QTEST_MAIN(RunOutcomeTest)
#include "RunOutcomeTest.moc"
