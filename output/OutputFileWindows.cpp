// The output writer on Windows: the same promises as OutputFile.cpp, with
// the system's own calls. The same file is told by volume and file index
// (std::filesystem::equivalent); the temporary file is created exclusively
// beside the target and moved over it (MoveFileEx replacing the target).
#include "output/OutputFile.h"
#include "output/StreamWrite.h"
#include "output/SystemReason.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <io.h>
#include <random>

namespace morvane {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 inside the program.
fs::path PathOf(const std::string& path) {
    // Going through char8_t makes the path be read as UTF-8; a plain narrow string would be read
    // in the system's code page on Windows.
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

[[noreturn]] void Fail(const char* what, const std::string& path, const std::string& reason) {
    throw EOutputError(std::string(what) + " \"" + path + "\": " + reason);
}

// An existing target is resolved through its links, so the file behind a link is replaced and not
// the link. For a new file only the part of the path that exists is resolved, and if that fails
// too the path stays as given.
fs::path Resolve(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(PathOf(path), ec);
    if (!ec) return canonical;
    const fs::path weak = fs::weakly_canonical(PathOf(path), ec);
    return ec ? PathOf(path) : weak;
}

class TTemporaryFile {
public:
    TTemporaryFile(const fs::path& target, const std::string& shown) : shown_(shown) {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        std::random_device random;
        for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
            // The name beside the target: cut so that the random part and
            // ".tmp" still fit the 255 characters of a file name.
            std::wstring stem = target.filename().wstring();
            // A full name is at most 1 + 239 + 1 + 10 + 4 = 255 characters: the dot, the cut stem,
            // a dot, up to ten digits of a 32-bit number and ".tmp".
            if (stem.size() > 255 - 16) stem.resize(255 - 16);
            path_ = folder / (L"." + stem + L"." + std::to_wstring(random()) + L".tmp");
            // The "x" makes the open fail when the name is taken, so each further attempt draws
            // another random name.
            file_ = ::_wfopen(path_.c_str(), L"wbx");
        }
        if (!file_) Fail("Не удалось создать файл", shown_, SystemReason(errno));
    }
    // Until Commit has renamed the file, path_ is set and the file is removed here, whichever step
    // threw. The handle is closed first because Windows does not delete a file that the C runtime
    // holds open.
    ~TTemporaryFile() {
        if (file_) std::fclose(file_);
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    std::string Path() const {
        const std::u8string u = path_.u8string();
        return std::string(u.begin(), u.end());
    }
    void Write(std::string_view bytes) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            Fail("Не удалось записать файл", shown_, SystemReason(errno));
    }
    void Close() {
        std::FILE* f = file_;
        // Cleared before anything can throw, so that the destructor does not close the same stream
        // twice.
        file_ = nullptr;
        const bool flushed = std::fflush(f) == 0 && ::_commit(::_fileno(f)) == 0;
        // Kept because fclose, which runs even after a failed flush, may change errno.
        const int err = errno;
        if (std::fclose(f) != 0 || !flushed)
            Fail("Не удалось записать файл", shown_, SystemReason(flushed ? errno : err));
    }
    void Commit(const fs::path& target) {
        if (file_) Close();
        std::error_code ec;
        fs::rename(path_, target, ec);
        if (ec) Fail("Не удалось записать файл", shown_, ec.message());
        // Only a successful rename gives up ownership; after a failed one the destructor still
        // finds the path and removes the file.
        path_.clear();
    }

private:
    std::string shown_;
    fs::path path_;
    std::FILE* file_ = nullptr;
};

void CheckTarget(const fs::path& target, const std::string& shown) {
    std::error_code ec;
    // Asked before any content is produced; otherwise a folder would be noticed only at the final
    // rename.
    if (fs::is_directory(target, ec)) Fail("Не удалось записать файл", shown, "это папка");
}

} // namespace

void RefuseDatabase(const std::string& path, const std::string& databasePath) {
    if (databasePath.empty()) return;
    std::error_code ec;
    // Compares the files and not the spelling, so a relative path or a hard link to the database
    // is caught as well. A comparison that ends in an error counts as different files.
    if (fs::equivalent(PathOf(path), PathOf(databasePath), ec) && !ec)
        throw EOutputError("Файл \"" + path + "\" — это файл базы данных \"" + databasePath +
                           "\": в него ничего не записывается");
}

void WriteOutputFile(const std::string& path, std::string_view bytes, const std::string& databasePath) {
    WriteOutputFilePieces(path, databasePath, [bytes](const TPutPiece& put) { put(bytes); });
}

void WriteOutputFilePieces(const std::string& path, const std::string& databasePath, const TProducePieces& produce) {
    RefuseDatabase(path, databasePath);
    const fs::path target = Resolve(path);
    CheckTarget(target, path);
    TTemporaryFile temp(target, path);
    // The target is untouched while pieces arrive: a throw from produce unwinds temp, which
    // removes the partial file.
    produce([&](std::string_view bytes) { temp.Write(bytes); });
    temp.Commit(target);
}

void WriteOutputFileWith(const std::string& path, const std::string& databasePath,
                         const std::function<void(const std::string& temporaryPath)>& write) {
    RefuseDatabase(path, databasePath);
    const fs::path target = Resolve(path);
    CheckTarget(target, path);
    TTemporaryFile temp(target, path);
    // The empty file keeps its name reserved while write opens it by path; Commit then finds no
    // open stream and goes straight to the rename.
    temp.Close();
    write(temp.Path());
    temp.Commit(target);
}

void WriteOutputStream(std::FILE* stream, std::string_view bytes, const std::string&) {
    WriteStreamChecked(stream, bytes);
}

void WriteOutputStreamPieces(std::FILE* stream, const std::string&, const TProducePieces& produce) {
    produce([stream](std::string_view bytes) { WriteStreamChecked(stream, bytes); });
}

void GuardStandardStreams() {}

void RemoveTemporaryFilesOnSignals() {}

} // namespace morvane
