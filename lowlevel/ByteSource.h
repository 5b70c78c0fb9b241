#pragma once
// Read-only sources of database bytes: a file opened for reading only (others
// may read it meanwhile), or a byte image held in memory (tests, fuzzing).
// Positions are 64-bit. Reads never fail on a short file: they return fewer
// bytes, and the readers above turn that into their own message.
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <optional>
#include <vector>

#include "lowlevel/FileState.h"

namespace morvane {

// A file that cannot be opened: the message names the file and the reason.
class EFileOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Copies up to out.size() bytes from offset; returns the count copied.
    virtual std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) = 0;
    // System read calls made so far (0 for memory): lets tests check that a
    // scan reads pages, not records.
    virtual uint64_t ReadCalls() const { return 0; }

    // A file on disk tells how it looked when it was opened, how it looks
    // now through the open descriptor, and what its name now leads to
    // (none for a source that is not a file, or when the name is gone).
    virtual std::optional<TFileState> OpenState() const { return std::nullopt; }
    virtual std::optional<TFileState> CurrentState() const { return std::nullopt; }
    virtual std::optional<TFileState> StateByName() const { return std::nullopt; }
    // Reads past any cache, as the file holds the bytes now.
    virtual std::size_t ReadFresh(uint64_t offset, std::span<uint8_t> out) { return ReadAt(offset, out); }
};

// pread-backed file with a small block cache, so the many small reads of
// headers, records and blob chunks do not each cost a system call; large
// reads go straight into the caller's buffer. Safe to read from several
// threads at once (the tables of a database are built in parallel).
class TFileSource final : public TByteSource {
public:
    explicit TFileSource(const std::string& path);
    ~TFileSource() override;
    TFileSource(const TFileSource&) = delete;
    TFileSource& operator=(const TFileSource&) = delete;

    uint64_t Size() const override { return size_; }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override;
    uint64_t ReadCalls() const override { return calls_; }
    // Hints sequential access for a scan of the whole file.
    void AdviseSequential();
    std::optional<TFileState> OpenState() const override { return openState_; }
    std::optional<TFileState> CurrentState() const override;
    std::optional<TFileState> StateByName() const override;
    std::size_t ReadFresh(uint64_t offset, std::span<uint8_t> out) override {
        return RawRead(offset, out.data(), out.size());
    }

private:
    std::size_t RawRead(uint64_t offset, uint8_t* dst, std::size_t n);
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t id_ = 0; // tells this source's cached blocks from another's
    std::atomic<uint64_t> calls_{0};
    std::string path_;
    TFileState openState_;
};

class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::vector<uint8_t> bytes) : owned_(std::move(bytes)), view_(owned_) {}
    // Views bytes owned by the caller, which must outlive the source.
    explicit TMemorySource(std::span<const uint8_t> view) : view_(view) {}
    uint64_t Size() const override { return view_.size(); }
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override;

private:
    std::vector<uint8_t> owned_;
    std::span<const uint8_t> view_;
};

std::shared_ptr<TByteSource> OpenFileSource(const std::string& path);

} // namespace morvane
