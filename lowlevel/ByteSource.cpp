#include "lowlevel/ByteSource.h"

#include "lowlevel/BlockCache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvane {

// The file source of Windows is win/WinFileSource.cpp.
#ifndef _WIN32
namespace {
// What a path is when it is not a plain file, for the refusal message.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "это папка";
    if (S_ISFIFO(mode)) return "это именованный канал (FIFO)";
    if (S_ISSOCK(mode)) return "это сокет";
    if (S_ISCHR(mode)) return "это символьное устройство";
    if (S_ISBLK(mode)) return "это блочное устройство";
    return "это не обычный файл";
}

TFileState StateOf(const struct stat& st) {
    TFileState s;
    s.Size = static_cast<uint64_t>(st.st_size);
    s.Modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.Changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.Device = static_cast<uint64_t>(st.st_dev);
    s.Index = static_cast<uint64_t>(st.st_ino);
    return s;
}

std::string NotADatabase(mode_t mode) { return std::string(KindOf(mode)) + ", а не файл базы данных"; }

[[noreturn]] void OpenFailed(const std::string& path, const std::string& reason) {
    throw EFileOpenError("Не удалось открыть файл \"" + path + "\": " + reason);
}
} // namespace

TFileSource::TFileSource(const std::string& path) : id_(NewSourceId()), path_(path) {
    // O_RDONLY only: the database is never opened for writing, and no lock is
    // taken, so other programs may go on reading it. O_NONBLOCK keeps the open
    // itself from waiting: a FIFO with no writer, or a terminal, would block a
    // plain open forever before its type could be checked.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        const int err = errno;
        // A socket cannot be opened at all: say what it is rather than ENXIO.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) OpenFailed(path, NotADatabase(st.st_mode));
        OpenFailed(path, std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int err = errno;
        ::close(fd_);
        OpenFailed(path, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        OpenFailed(path, NotADatabase(st.st_mode));
    }
    // Reads of a regular file never wait on O_NONBLOCK, but the flag has no
    // business staying on.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<uint64_t>(st.st_size);
    openState_ = StateOf(st);
}

std::optional<TFileState> TFileSource::CurrentState() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return StateOf(st);
}

std::optional<TFileState> TFileSource::StateByName() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return std::nullopt;
    return StateOf(st);
}

TFileSource::~TFileSource() {
    if (fd_ >= 0) ::close(fd_);
}

void TFileSource::AdviseSequential() {
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

std::size_t TFileSource::RawRead(uint64_t offset, uint8_t* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ++calls_;
        const ssize_t r = ::pread(fd_, dst + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            break; // an I/O error reads as a short read
        }
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

std::size_t TFileSource::ReadAt(uint64_t offset, std::span<uint8_t> out) {
    return CachedReadAt(id_, size_, offset, out,
                        [this](uint64_t at, uint8_t* dst, std::size_t n) { return RawRead(at, dst, n); });
}
#endif

std::size_t TMemorySource::ReadAt(uint64_t offset, std::span<uint8_t> out) {
    // An allocation table may hold no entries: its read is empty, and an
    // empty buffer may have no address to copy to.
    if (offset >= view_.size() || out.empty()) return 0;
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(out.size(), view_.size() - offset));
    std::memcpy(out.data(), view_.data() + offset, n);
    return n;
}

#ifndef _WIN32
std::shared_ptr<TByteSource> OpenFileSource(const std::string& path) { return std::make_shared<TFileSource>(path); }
#endif

} // namespace morvane
