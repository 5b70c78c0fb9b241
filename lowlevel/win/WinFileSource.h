#pragma once
// The database file on Windows: opened by its UTF-16 name for reading only,
// sharing read, write and delete with everyone else, so that a running
// 1C:Enterprise keeps working on the file and a file the platform holds open
// still opens here. Reads are positioned (an OVERLAPPED offset on a
// synchronous handle), so several threads read at once as with pread.
#include "lowlevel/ByteSource.h"

namespace morvane::win {

class TWinFileSource final : public TByteSource {
public:
    explicit TWinFileSource(const std::string& utf8Path);
    ~TWinFileSource() override;
    TWinFileSource(const TWinFileSource&) = delete;
    TWinFileSource& operator=(const TWinFileSource&) = delete;

    uint64_t Size() const override { return size_; }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override;
    uint64_t ReadCalls() const override { return calls_; }
    std::optional<TFileState> OpenState() const override { return openState_; }
    std::optional<TFileState> CurrentState() const override;
    std::optional<TFileState> StateByName() const override;
    std::size_t ReadFresh(uint64_t offset, std::span<uint8_t> out) override {
        return RawRead(offset, out.data(), out.size());
    }

private:
    std::size_t RawRead(uint64_t offset, uint8_t* dst, std::size_t n);
    void* handle_ = nullptr;
    uint64_t size_ = 0;
    uint64_t id_ = 0;
    std::atomic<uint64_t> calls_{0};
    std::string path_;
    TFileState openState_;
};

} // namespace morvane::win
