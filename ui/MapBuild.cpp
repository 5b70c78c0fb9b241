#include "ui/MapBuild.h"

#include "tables/Manager.h"

namespace morvane {

TMapBuild::TMapBuild(std::unique_ptr<TDBMap> map, const T1CDManager* manager, QObject* parent)
    : QObject(parent), map_(std::move(map)), manager_(manager) {
    map_->SetCancelFlag(&cancel_);
    map_->SetProgress([this](std::size_t done, std::size_t tables) {
        done_.store(done);
        tables_.store(tables);
    });
}

TMapBuild::~TMapBuild() {
    Cancel();
    Wait();
}

void TMapBuild::Start() {
    worker_ = std::thread([this] {
        TOutcome outcome = TOutcome::Done;
        try {
            if (manager_)
                map_->Build(*manager_);
            else
                map_->Build();
        } catch (const TMapBuildCancelled&) {
            outcome = TOutcome::Cancelled;
        } catch (...) {
            error_ = std::current_exception();
            outcome = TOutcome::Failed;
        }
        outcome_.store(outcome);
        // Emitted on this thread: its receivers live on the window's thread,
        // so Qt queues the call to them there.
        emit Finished();
    });
}

void TMapBuild::Wait() {
    if (worker_.joinable()) worker_.join();
}

} // namespace morvane
