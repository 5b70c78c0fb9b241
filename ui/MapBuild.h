#pragma once
// The page map built on a worker thread: the window goes on painting and
// answering while every object's page list is read (seconds for a file of
// gigabytes), and Cancel stops the walk at the next object. The map comes
// back with Take once Finished was emitted.
#include <QObject>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "analysis/map/DBMap.h"

namespace morvane {

class T1CDManager;

class TMapBuild final : public QObject {
    Q_OBJECT
public:
    enum class TOutcome { Running, Done, Cancelled, Failed };

    // manager: the analysis's open database (the map reads its page lists
    // there), or none to open the map's file itself. It must stay open and
    // unchanged until the build has ended.
    TMapBuild(std::unique_ptr<TDBMap> map, const T1CDManager* manager, QObject* parent = nullptr);
    ~TMapBuild() override;
    TMapBuild(const TMapBuild&) = delete;
    TMapBuild& operator=(const TMapBuild&) = delete;

    void Start();
    void Cancel() { cancel_.store(true); }
    void Wait();

    TOutcome Outcome() const { return outcome_.load(); }
    std::exception_ptr Error() const { return error_; }
    // Tables walked of all, for the status bar.
    std::size_t TablesDone() const { return done_.load(); }
    std::size_t Tables() const { return tables_.load(); }
    // The map, once finished (also a cancelled or failed one: what was marked).
    std::unique_ptr<TDBMap> Take() { return std::move(map_); }

signals:
    // Queued from the worker when the build has ended.
    void Finished();

private:
    std::unique_ptr<TDBMap> map_;
    const T1CDManager* manager_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::size_t> done_{0}, tables_{0};
    std::atomic<TOutcome> outcome_{TOutcome::Running};
    std::exception_ptr error_;
    std::thread worker_;
};

} // namespace morvane
