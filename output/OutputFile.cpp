#include "output/OutputFile.h"
#include "output/StreamWrite.h"
#include "output/SystemReason.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
    throw EOutputError(std::string(what) + " \"" + path + "\": " + SystemReason(err));
}

[[noreturn]] void FailText(const char* what, const std::string& path, const std::string& reason) {
    throw EOutputError(std::string(what) + " \"" + path + "\": " + reason);
}

// Where the bytes really go: links followed, so that a link to a file keeps
// being a link and its target is what gets replaced. A path that does not
// exist yet (or a link that points nowhere) is taken as written.
std::string Resolve(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    if (!ec) return canonical.string();
    const fs::path weak = fs::weakly_canonical(path, ec);
    return ec ? path : weak.string();
}

// Writes all of bytes to fd; false with errno set on the first failure.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The mode a new file gets from the umask, or the mode of the file it replaces.
mode_t ModeFor(const struct stat* existing) {
    if (existing) return existing->st_mode & 07777;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// A target that exists and is not a regular file is written in place: a
// device or a FIFO is not something to replace by a rename. O_NONBLOCK makes
// a FIFO with no reader fail (ENXIO) instead of waiting for one.
void WriteInPlace(const std::string& target, const std::string& shown, const TProducePieces& produce) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && errno == ENXIO)
        FailText("Не удалось открыть для записи", shown, "это именованный канал (FIFO), и его никто не читает");
    if (fd < 0) Fail("Не удалось открыть для записи", shown, errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    try {
        produce([&](std::string_view bytes) {
            if (!WriteAll(fd, bytes)) Fail("Не удалось записать файл", shown, errno);
        });
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) Fail("Не удалось записать файл", shown, errno);
}

TProducePieces Whole(std::string_view bytes) {
    return [bytes](const TPutPiece& put) { put(bytes); };
}

// The temporary file of the write under way, for a signal handler to remove:
// a plain buffer and a flag, as a handler may touch nothing else. One write
// at a time registers here (the command line writes one file at a time);
// another while one is registered goes unguarded.
char gTemporaryPath[PATH_MAX + 1];
std::atomic<bool> gTemporaryRegistered{false};
std::atomic<bool> gRegistryBusy{false};

bool RegisterTemporary(const std::string& path) {
    if (path.size() > PATH_MAX || gRegistryBusy.exchange(true)) return false;
    std::memcpy(gTemporaryPath, path.c_str(), path.size() + 1);
    gTemporaryRegistered.store(true);
    return true;
}

void UnregisterTemporary() {
    gTemporaryRegistered.store(false);
    gRegistryBusy.store(false);
}

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (gTemporaryRegistered.load()) ::unlink(gTemporaryPath);
    // The default action ends the program as the signal would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The target's name as the temporary name carries it: whole when "." and
// ".XXXXXX" still fit a file name's 255 bytes, else cut (at a character's
// start), so that a target of any valid name can be written.
std::string BoundedStem(const std::string& name) {
    constexpr std::size_t kRoom = NAME_MAX - 8;
    if (name.size() <= kRoom) return name;
    std::size_t cut = kRoom;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// A temporary file beside the target, removed unless Commit renames it over
// the target.
class TTemporaryFile {
public:
    TTemporaryFile(const std::string& target, const std::string& shown, const struct stat* existing) : shown_(shown) {
        const fs::path t(target);
        const fs::path folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
        std::string pattern = (folder / ("." + BoundedStem(t.filename().string()) + ".XXXXXX")).string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) Fail("Не удалось создать файл", shown_, errno);
        path_ = pattern;
        registered_ = RegisterTemporary(path_);
        ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
        ::fchmod(fd_, ModeFor(existing));
    }
    ~TTemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
        if (registered_) UnregisterTemporary();
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const std::string& Path() const { return path_; }

    void Write(std::string_view bytes) {
        if (!WriteAll(fd_, bytes)) Fail("Не удалось записать файл", shown_, errno);
    }
    // Closes our descriptor: a writer that opens the file by name goes next.
    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
            const int err = errno;
            ::close(fd);
            Fail("Не удалось записать файл", shown_, err);
        }
        if (::close(fd) != 0) Fail("Не удалось записать файл", shown_, errno);
    }
    void Commit(const std::string& target) {
        if (fd_ >= 0) Close();
        if (::rename(path_.c_str(), target.c_str()) != 0) Fail("Не удалось записать файл", shown_, errno);
        path_.clear();
        if (registered_) UnregisterTemporary();
        registered_ = false;
    }

private:
    std::string shown_;
    std::string path_;
    int fd_ = -1;
    bool registered_ = false;
};

// What is at the target: nothing (false), or its status.
bool TargetStatus(const std::string& target, const std::string& shown, struct stat& st) {
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) FailText("Не удалось записать файл", shown, "это папка");
        return true;
    }
    if (errno == ENOENT) return false;
    Fail("Не удалось записать файл", shown, errno);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

void RefuseDatabase(const std::string& path, const std::string& databasePath) {
    if (databasePath.empty()) return;
    struct stat out {
    }, db{};
    // stat follows every link: a symbolic link to the database and a hard
    // link to it both have its device and inode.
    if (::stat(path.c_str(), &out) != 0 || ::stat(databasePath.c_str(), &db) != 0) return;
    if (SameFile(out, db))
        throw EOutputError("Файл \"" + path + "\" — это файл базы данных \"" + databasePath +
                           "\": в него ничего не записывается");
}

void WriteOutputFile(const std::string& path, std::string_view bytes, const std::string& databasePath) {
    WriteOutputFilePieces(path, databasePath, Whole(bytes));
}

void WriteOutputFilePieces(const std::string& path, const std::string& databasePath, const TProducePieces& produce) {
    RefuseDatabase(path, databasePath);
    const std::string target = Resolve(path);
    struct stat st {};
    const bool exists = TargetStatus(target, path, st);
    if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, path, produce);
    TTemporaryFile temp(target, path, exists ? &st : nullptr);
    produce([&](std::string_view bytes) { temp.Write(bytes); });
    temp.Commit(target);
}

void WriteOutputFileWith(const std::string& path, const std::string& databasePath,
                         const std::function<void(const std::string& temporaryPath)>& write) {
    RefuseDatabase(path, databasePath);
    const std::string target = Resolve(path);
    struct stat st {};
    const bool exists = TargetStatus(target, path, st);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a FIFO gets the finished bytes in place; they are
        // written into the system's temporary folder first.
        TTemporaryFile temp((fs::temp_directory_path() / "morvane-output").string(), path, nullptr);
        temp.Close();
        write(temp.Path());
        std::string bytes;
        if (std::FILE* f = std::fopen(temp.Path().c_str(), "rb")) {
            char buffer[65536];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
            std::fclose(f);
        }
        return WriteInPlace(target, path, Whole(bytes));
    }
    TTemporaryFile temp(target, path, exists ? &st : nullptr);
    temp.Close();
    write(temp.Path());
    temp.Commit(target);
}

void WriteOutputStream(std::FILE* stream, std::string_view bytes, const std::string& databasePath) {
    WriteOutputStreamPieces(stream, databasePath, Whole(bytes));
}

void WriteOutputStreamPieces(std::FILE* stream, const std::string& databasePath, const TProducePieces& produce) {
    const int fd = ::fileno(stream);
    struct stat out {
    }, db{};
    if (!databasePath.empty() && fd >= 0 && ::fstat(fd, &out) == 0 && S_ISREG(out.st_mode) &&
        ::stat(databasePath.c_str(), &db) == 0 && SameFile(out, db))
        throw EOutputError("Стандартный вывод — это файл базы данных \"" + databasePath +
                           "\": в него ничего не записывается");
    produce([stream](std::string_view bytes) { WriteStreamChecked(stream, bytes); });
}

void RemoveTemporaryFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the caller's parent chose to ignore (nohup) stays ignored.
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void GuardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Read-only: a write to the closed stream still fails, and is reported.
        const int filler = ::open("/dev/null", O_RDONLY);
        if (filler >= 0 && filler != fd) {
            ::dup2(filler, fd);
            ::close(filler);
        }
    }
}

} // namespace morvane
