#pragma once
// One analysis run on a worker thread of its own. The window starts it and
// goes on painting and answering; progress comes back as queued signals, and
// the finished TAnalysis is handed over once the thread is done. Cancel asks
// the run to stop (the readers give up within one read); destruction stops
// the run and waits for the thread.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "analysis/Analysis.h"

namespace morvane {

class TWatchedSource;

class TAnalysisRun final : public QObject {
    Q_OBJECT
public:
    // Opens the database (on the worker thread): OpenFileSource unless a
    // test gives a source of its own.
    using TSourceFactory = std::function<std::shared_ptr<TByteSource>(const std::string& path)>;
    enum class TOutcome { Running, Done, BadHeader, Cancelled, Failed };

    // threads: the analysis's worker threads (TAnalysis::Threads).
    TAnalysisRun(TSourceFactory factory, QString fileName, bool analyseDeleted, unsigned threads = 1,
                 QObject* parent = nullptr);
    ~TAnalysisRun() override;
    TAnalysisRun(const TAnalysisRun&) = delete;
    TAnalysisRun& operator=(const TAnalysisRun&) = delete;

    void Start();
    // Asks the run to stop; Finished follows with the outcome Cancelled,
    // also for a stop after the last step (or Done, when the run had already
    // set its outcome: the result then reads its file with no stop to heed).
    void Cancel();
    // Blocks until the worker thread has ended.
    void Wait();

    const QString& FileName() const { return fileName_; }
    bool AnalyseDeleted() const { return analyseDeleted_; }
    unsigned Threads() const { return threads_; }
    // Valid once Finished was emitted.
    TOutcome Outcome() const { return outcome_.load(); }
    std::exception_ptr Error() const { return error_; }
    // The finished analysis (Done and BadHeader), once.
    std::unique_ptr<TAnalysis> TakeResult() { return std::move(analysis_); }

    // Bytes the run has read and the file's size (0 until it is open).
    uint64_t BytesRead() const;
    uint64_t FileSize() const;
    qint64 ElapsedMs() const { return clock_.elapsed(); }

signals:
    // Queued from the worker: a table was built (name, index, last index).
    void ProgressStep(const QString& text, int position, int maximum);
    // Queued from the worker: the run went on to another step.
    void StatusStep(const QString& text);
    // Queued from the worker, after every progress signal of the run.
    void Finished();

private:
    void Work(const std::stop_token& stop);

    TSourceFactory factory_;
    const QString fileName_;
    const bool analyseDeleted_;
    const unsigned threads_;
    std::unique_ptr<TAnalysis> analysis_;
    std::atomic<TOutcome> outcome_{TOutcome::Running}; // set last by the worker
    std::exception_ptr error_;
    mutable std::mutex sourceMutex_;
    std::shared_ptr<TWatchedSource> source_;
    QElapsedTimer clock_;
    std::jthread worker_; // last: stopped and joined before the rest goes
};

} // namespace morvane
