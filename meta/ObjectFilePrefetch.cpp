#include "meta/ObjectFilePrefetch.h"

#include "lowlevel/Cancel.h"
#include "meta/MetaObject.h"

#include <algorithm>

namespace morvane {

namespace {
// The source as an object being built on a worker sees it.
class TStopWatching final : public IConfigFileSource {
public:
    TStopWatching(IConfigFileSource& inner, const std::stop_token& stop) : inner_(inner), stop_(stop) {}
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) override {
        ThrowIfCancelled(stop_);
        return inner_.ReadFile(name);
    }

private:
    IConfigFileSource& inner_;
    const std::stop_token& stop_;
};
} // namespace

TObjectFilePrefetch::TObjectFilePrefetch(IConfigFileSource& source, std::vector<std::string> names, unsigned threads,
                                         const TGuidSet* wanted, std::stop_token stop,
                                         std::vector<const TMetaKindInfo*> kinds)
    : source_(source), wanted_(wanted), cancel_(std::move(stop)), names_(std::move(names)),
      kinds_(kinds.size() == names_.size() ? std::move(kinds) : std::vector<const TMetaKindInfo*>()),
      slots_(names_.size()), window_(std::size_t(std::max(2u, threads)) * kBatch * 2), threads_(std::max(1u, threads)) {
    onCancel_.emplace(cancel_, [this] {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        workCv_.notify_all();
        readyCv_.notify_all();
    });
}

TObjectFilePrefetch::~TObjectFilePrefetch() {
    // Waits for a callback already running on another thread. It must come before the lock is
    // taken, since that callback locks m_ too.
    onCancel_.reset();
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    workCv_.notify_all();
    for (auto& w : workers_) w.join();
}

void TObjectFilePrefetch::Work() {
    for (;;) {
        std::size_t first, last;
        {
            std::unique_lock lock(m_);
            // Stay at most a window ahead of the catalogue: parsed files wait
            // in memory. Files are claimed a few at a time, so that small
            // files do not cost a hand-over each.
            workCv_.wait(lock, [&] { return stop_ || claimed_ >= names_.size() || claimed_ < consumed_ + window_; });
            if (stop_ || claimed_ >= names_.size()) return;
            first = claimed_;
            last = std::min(names_.size(), first + batch_);
            claimed_ = last;
        }
        for (std::size_t i = first; i < last; ++i) {
            if (cancel_.stop_requested()) return;
            TSlot slot;
            try {
                if (auto bytes = source_.ReadFile(names_[i])) {
                    slot.file = ObjectFileFromBytes(std::move(*bytes), names_[i], wanted_);
                    if (wanted_) slot.attributes = std::move(*slot.file->Attributes);
                    if (!kinds_.empty()) {
                        // Further files an object names (forms, templates) come
                        // from the source itself, each after a look at the stop.
                        TStopWatching further(source_, cancel_);
                        const TMetaKindInfo& kind = *kinds_[i];
                        slot.object = kind.MakeObject(kind, names_[i], *slot.file, further);
                        slot.file.reset();
                    }
                } else {
                    slot.missing = true;
                }
            } catch (...) {
                slot.file.reset();
                slot.object.reset();
                slot.error = std::current_exception();
            }
            slot.parsedBy = std::this_thread::get_id();
            bool wanted;
            {
                std::lock_guard lock(m_);
                if (stop_) return;
                slot.ready = true;
                slots_[i] = std::move(slot);
                wanted = i == consumed_;
            }
            if (wanted) readyCv_.notify_one();
        }
    }
}

bool TObjectFilePrefetch::TakeParsed(std::string_view name, TParsedConfigFile& parsed) {
    if (workers_.empty()) {
        // The first files are read here, one by one: threads pay off only
        // for files large enough to outweigh handing them over.
        if (consumed_ >= names_.size() || names_[consumed_] != name) return false;
        auto bytes = source_.ReadFile(name);
        ++consumed_;
        {
            std::lock_guard lock(m_);
            ++served_.InTurn;
        }
        if (!bytes) {
            parsed.Missing = true;
        } else {
            probedBytes_ += bytes->size();
            parsed.File = ObjectFileFromBytes(std::move(*bytes), name, wanted_);
            if (wanted_) parsed.Attributes = std::move(parsed.File->Attributes);
        }
        if (consumed_ == kProbe &&
            probedBytes_ >= kProbe * (kinds_.empty() ? kWorthyFileSize : kWorthyObjectFileSize) &&
            consumed_ < names_.size()) {
            // Files read ahead wait in memory: the window ahead holds about
            // kAheadBytes of text, however large the files are, and never less
            // than two files per thread. Built objects are small, their files
            // already let go: the window then only keeps a worker held up by a
            // large file from stopping the others.
            const std::size_t average = probedBytes_ / kProbe;
            if (kinds_.empty())
                window_ = std::clamp<std::size_t>(kAheadBytes / average, std::size_t(threads_) * 2, window_);
            else
                window_ = std::max<std::size_t>(window_, kObjectWindow);
            batch_ = std::clamp<std::size_t>(window_ / (std::size_t(threads_) * 2), 1, kBatch);
            if (!kinds_.empty()) batch_ = std::clamp<std::size_t>(kObjectBatchBytes / average, 1, kObjectBatch);
            claimed_ = consumed_;
            for (unsigned t = 0; t < threads_; ++t) workers_.emplace_back([this] { Work(); });
        }
        return true;
    }
    std::unique_lock lock(m_);
    if (consumed_ >= names_.size() || names_[consumed_] != name) return false;
    const std::size_t i = consumed_;
    readyCv_.wait(lock, [&] { return slots_[i].ready || cancel_.stop_requested(); });
    if (!slots_[i].ready) throw EAnalysisCancelled();
    TSlot slot = std::move(slots_[i]);
    ++consumed_;
    ++served_.ByWorkers;
    if (std::find(servedBy_.begin(), servedBy_.end(), slot.parsedBy) == servedBy_.end()) {
        servedBy_.push_back(slot.parsedBy);
        served_.Workers = servedBy_.size();
    }
    lock.unlock();
    workCv_.notify_one();
    if (slot.error) std::rethrow_exception(slot.error);
    parsed.Missing = slot.missing;
    parsed.File = std::move(slot.file);
    parsed.Object = std::move(slot.object);
    if (wanted_) parsed.Attributes = std::move(slot.attributes);
    return true;
}

TObjectFilePrefetch::TServed TObjectFilePrefetch::Served() const {
    std::lock_guard lock(m_);
    return served_;
}

} // namespace morvane
