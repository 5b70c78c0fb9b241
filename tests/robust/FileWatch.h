#pragma once
// What the system knows about a file and who holds it, for the proofs that
// the database file is never written: its bytes and times, the inotify
// events that a write, a change of attributes or the closing of a writable
// descriptor would raise, our own descriptors on it with their access mode,
// and our locks on it.
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace morvane::robust {

struct TFileState {
    std::vector<uint8_t> Bytes;
    uint64_t Size = 0;
    int64_t MtimeSec = 0, MtimeNsec = 0;
    int64_t CtimeSec = 0, CtimeNsec = 0;
    uint32_t Mode = 0;
    bool operator==(const TFileState&) const = default;
};

TFileState CaptureState(const std::string& path);

// inotify on one file for the events any write would raise.
class TWriteWatch {
public:
    explicit TWriteWatch(const std::string& path);
    ~TWriteWatch();
    TWriteWatch(const TWriteWatch&) = delete;
    TWriteWatch& operator=(const TWriteWatch&) = delete;
    // The events seen so far, by name ("IN_MODIFY", ...).
    std::vector<std::string> Events();

private:
    int fd_ = -1;
};

struct TOpenDescriptor {
    int Fd = -1;
    int Flags = 0; // as /proc/self/fdinfo shows them
};

// This process's descriptors open on the file (same device and inode).
std::vector<TOpenDescriptor> DescriptorsOn(const std::string& path);
// Lines of /proc/locks held by this process on the file.
std::vector<std::string> OurLocksOn(const std::string& path);

// Another process that holds the file open until it is destroyed, with a
// lock on the whole file (fcntl) and a flock: as the platform holds a
// database it works in. With mayWrite it opens the file for writing and its
// locks are exclusive; otherwise it opens it read-only with shared locks
// (for files that are not ours).
class TForeignHolder {
public:
    TForeignHolder(const std::string& path, bool mayWrite);
    ~TForeignHolder();
    TForeignHolder(const TForeignHolder&) = delete;
    TForeignHolder& operator=(const TForeignHolder&) = delete;
    bool Holding() const { return holding_; }
    bool Writable() const { return writable_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
    bool writable_ = false;
};

} // namespace morvane::robust
