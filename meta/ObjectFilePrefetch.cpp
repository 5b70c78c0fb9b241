#include "ObjectFilePrefetch.h"

#include "ConfigText.h"

namespace morvane {

TObjectFilePrefetch::TObjectFilePrefetch(IConfigFileSource& source, std::vector<std::string> names, unsigned threads)
    : source_(source), names_(std::move(names)), slots_(names_.size()), window_(std::max(2u, threads) * 4) {
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
}

TObjectFilePrefetch::~TObjectFilePrefetch() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    for (auto& w : workers_) w.join();
}

void TObjectFilePrefetch::Work() {
    for (;;) {
        std::size_t i;
        {
            std::unique_lock lock(m_);
            // Stay at most a window ahead of the catalogue: parsed files wait in memory.
            cv_.wait(lock, [&] { return stop_ || claimed_ >= names_.size() || claimed_ < consumed_ + window_; });
            if (stop_ || claimed_ >= names_.size()) return;
            i = claimed_++;
        }
        TSlot slot;
        try {
            if (auto bytes = source_.ReadFile(names_[i])) {
                slot.tree = std::make_unique<TMetaStringTree>();
                slot.tree->Parse(ConfigTextFromUtf8(*bytes));
            } else {
                slot.missing = true;
            }
        } catch (...) {
            slot.tree.reset();
            slot.error = std::current_exception();
        }
        {
            std::lock_guard lock(m_);
            slot.ready = true;
            slots_[i] = std::move(slot);
        }
        cv_.notify_all();
    }
}

TObjectFilePrefetch::TTaken TObjectFilePrefetch::Take(std::string_view name) {
    TTaken taken;
    std::unique_lock lock(m_);
    if (consumed_ >= names_.size() || names_[consumed_] != name) return taken;
    const std::size_t i = consumed_;
    cv_.wait(lock, [&] { return slots_[i].ready; });
    TSlot slot = std::move(slots_[i]);
    ++consumed_;
    lock.unlock();
    cv_.notify_all();
    if (slot.error) std::rethrow_exception(slot.error);
    taken.Prefetched = true;
    taken.Missing = slot.missing;
    taken.Tree = std::move(slot.tree);
    return taken;
}

} // namespace morvane
