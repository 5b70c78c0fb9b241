#pragma once
// A byte source seen from outside while a run reads it: it counts the bytes
// read (for a progress line with a rate) and, once a stop is requested, ends
// every further read with EAnalysisCancelled, so that a long scan stops
// within one read whatever step it is in.
#include <atomic>
#include <memory>
#include <stop_token>

#include "lowlevel/ByteSource.h"

namespace morvane {

class TWatchedSource final : public TByteSource {
public:
    TWatchedSource(std::shared_ptr<TByteSource> inner, std::stop_token stop)
        : inner_(std::move(inner)), stop_(std::move(stop)) {}

    uint64_t Size() const override { return inner_->Size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override;
    uint64_t ReadCalls() const override { return inner_->ReadCalls(); }
    std::optional<TFileState> OpenState() const override { return inner_->OpenState(); }
    std::optional<TFileState> CurrentState() const override { return inner_->CurrentState(); }
    std::optional<TFileState> StateByName() const override { return inner_->StateByName(); }
    std::size_t ReadFresh(uint64_t offset, std::span<uint8_t> out) override { return inner_->ReadFresh(offset, out); }

    // From now on no stop request reaches the readers: for a finished run
    // whose file goes on being read. Not while a read is under way.
    void Disarm() { stop_ = {}; }

    // Bytes handed out so far; safe to read from any thread.
    uint64_t BytesRead() const { return bytes_.load(std::memory_order_relaxed); }

private:
    std::shared_ptr<TByteSource> inner_;
    std::stop_token stop_;
    std::atomic<uint64_t> bytes_{0};
};

} // namespace morvane
