#include "ui/AnalysisRun.h"

#include <QFile>

#include "lowlevel/Cancel.h"
#include "ui/CorePath.h"
#include "lowlevel/WatchedSource.h"

namespace morvane {

TAnalysisRun::TAnalysisRun(TSourceFactory factory, QString fileName, bool analyseDeleted, unsigned threads,
                           QObject* parent)
    : QObject(parent), factory_(factory ? std::move(factory) : TSourceFactory(OpenFileSource)),
      fileName_(std::move(fileName)), analyseDeleted_(analyseDeleted), threads_(threads) {}

TAnalysisRun::~TAnalysisRun() {
    Cancel();
    Wait();
}

void TAnalysisRun::Start() {
    if (worker_.joinable()) return;
    clock_.start();
    worker_ = std::jthread([this](const std::stop_token& stop) { Work(stop); });
}

void TAnalysisRun::Cancel() {
    if (worker_.joinable()) worker_.request_stop();
}

void TAnalysisRun::Wait() {
    if (worker_.joinable()) worker_.join();
}

uint64_t TAnalysisRun::BytesRead() const {
    std::lock_guard lock(sourceMutex_);
    return source_ ? source_->BytesRead() : 0;
}

uint64_t TAnalysisRun::FileSize() const {
    std::lock_guard lock(sourceMutex_);
    return source_ ? source_->Size() : 0;
}

// Everything here runs on the worker thread; the signals are queued to the
// window's thread, so the window never sees the analysis while it is built.
void TAnalysisRun::Work(const std::stop_token& stop) {
    auto analysis = std::make_unique<TAnalysis>();
    analysis->Threads = threads_;
    analysis->Stop = stop;
    analysis->OnProgress = [this](const std::string& text, int32_t position, int32_t maximum) {
        emit ProgressStep(QString::fromStdString(text), position, maximum);
    };
    analysis->OnStatus = [this](const std::string& text) { emit StatusStep(QString::fromStdString(text)); };
    const std::string path = CorePath(fileName_);
    TOutcome outcome = TOutcome::Failed;
    try {
        auto source = std::make_shared<TWatchedSource>(factory_(path), stop);
        {
            std::lock_guard lock(sourceMutex_);
            source_ = source;
        }
        outcome = analysis->LoadDatabase(source, path, analyseDeleted_) ? TOutcome::Done : TOutcome::BadHeader;
        // A stop asked for after the last step still wins; otherwise the
        // result is read on later (exports, the map) with no stop to heed.
        if (stop.stop_requested()) {
            outcome = TOutcome::Cancelled;
        } else {
            source->Disarm();
            analysis->Stop = {};
            if (analysis->Manager()) analysis->Manager()->File().Stop = {};
        }
    } catch (const EAnalysisCancelled&) {
        outcome = TOutcome::Cancelled;
    } catch (...) {
        if (stop.stop_requested()) {
            outcome = TOutcome::Cancelled;
        } else {
            error_ = std::current_exception();
        }
    }
    if (outcome == TOutcome::Cancelled) analysis.reset();
    analysis_ = std::move(analysis);
    outcome_ = outcome;
    emit Finished();
}

} // namespace morvane
