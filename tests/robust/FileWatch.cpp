#include "tests/robust/FileWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace morvane::robust {

namespace {

// Opening and reading are not in the mask, so a pure reader leaves the watch silent.
constexpr uint32_t kWriteEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("stat " + path + ": " + std::strerror(errno));
    return st;
}

} // namespace

TFileState CaptureState(const std::string& path) {
    TFileState s;
    // The access time is left out, because reading the contents below may change it.
    const struct stat st = StatOf(path);
    s.Size = uint64_t(st.st_size);
    s.MtimeSec = st.st_mtim.tv_sec;
    s.MtimeNsec = st.st_mtim.tv_nsec;
    s.CtimeSec = st.st_ctim.tv_sec;
    s.CtimeNsec = st.st_ctim.tv_nsec;
    s.Mode = st.st_mode;
    std::ifstream f(path, std::ios::binary);
    s.Bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return s;
}

TWriteWatch::TWriteWatch(const std::string& path) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::inotify_add_watch(fd_, path.c_str(), kWriteEvents) < 0)
        throw std::runtime_error("inotify on " + path + ": " + std::strerror(errno));
}

TWriteWatch::~TWriteWatch() {
    if (fd_ >= 0) ::close(fd_);
}

// Empties the queue, so a second call returns just what came since the first.
std::vector<std::string> TWriteWatch::Events() {
    std::vector<std::string> out;
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        // The descriptor does not block, so read fails once the queue is empty and ends the loop.
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & IN_MODIFY) out.push_back("IN_MODIFY");
            if (e->mask & IN_ATTRIB) out.push_back("IN_ATTRIB");
            if (e->mask & IN_CLOSE_WRITE) out.push_back("IN_CLOSE_WRITE");
            if (e->mask & IN_MOVE_SELF) out.push_back("IN_MOVE_SELF");
            if (e->mask & IN_DELETE_SELF) out.push_back("IN_DELETE_SELF");
            // Records vary in length: a fixed part, then len bytes of name.
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    return out;
}

std::vector<TOpenDescriptor> DescriptorsOn(const std::string& path) {
    const struct stat target = StatOf(path);
    std::vector<TOpenDescriptor> out;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat st {};
        if (::stat(e.path().c_str(), &st) != 0) continue;
        // Device and inode together identify the file, so one opened under another name counts
        // too.
        if (st.st_dev != target.st_dev || st.st_ino != target.st_ino) continue;
        TOpenDescriptor d;
        d.Fd = std::stoi(e.path().filename().string());
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(d.Fd));
        std::string key;
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                // The kernel prints the flags in octal: "0100002" is 32770, whose low bits 2 mean
                // O_RDWR.
                d.Flags = std::stoi(octal, nullptr, 8);
                break;
            }
        }
        out.push_back(d);
    }
    return out;
}

std::vector<std::string> OurLocksOn(const std::string& path) {
    const struct stat target = StatOf(path);
    std::ostringstream inode;
    inode << ":" << target.st_ino;
    const std::string pid = std::to_string(::getpid());
    std::vector<std::string> out;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        std::istringstream in(line);
        std::string id, kind, mode, rw, who, where;
        in >> id >> kind >> mode >> rw;
        if (rw == "->") in >> kind >> mode >> rw; // a waiting lock
        in >> who >> where;
        // The colon makes the whole inode number match: ":5678" does not fit a line with 15678.
        if (who == pid && where.ends_with(inode.str())) out.push_back(line);
    }
    return out;
}

// Needs a real second process, since fcntl locks do not conflict within one. The constructor
// returns after the child has reported, so the lock is already in place.
TForeignHolder::TForeignHolder(const std::string& path, bool mayWrite) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only system calls from here on: the child must not run the test's code.
        ::close(ready[0]);
        ::close(release[1]);
        char state = 'n';
        int fd = mayWrite ? ::open(path.c_str(), O_RDWR) : -1;
        const bool writable = fd >= 0;
        if (fd < 0) fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            // Start and length stay 0, which covers the file to its end however far it grows.
            struct flock lock {};
            lock.l_type = writable ? F_WRLCK : F_RDLCK;
            lock.l_whence = SEEK_SET;
            const bool locked =
                ::fcntl(fd, F_SETLK, &lock) == 0 && ::flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
            if (locked) state = writable ? 'w' : 'r';
        }
        (void)!::write(ready[1], &state, 1);
        // Blocks until the destructor writes; exiting then drops both locks.
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char state = 'n';
    // A child that died early gives end of file, not a letter, and counts as not holding.
    if (::read(ready[0], &state, 1) != 1) state = 'n';
    ::close(ready[0]);
    holding_ = state != 'n';
    writable_ = state == 'w';
}

TForeignHolder::~TForeignHolder() {
    // Must come before waitpid, which would otherwise wait for a child that is itself waiting.
    if (release_ >= 0) {
        const char c = 'q';
        (void)!::write(release_, &c, 1);
        ::close(release_);
    }
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

} // namespace morvane::robust
