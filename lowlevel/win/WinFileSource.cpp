#include "lowlevel/win/WinFileSource.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "lowlevel/BlockCache.h"
#include "lowlevel/win/WinText.h"

namespace morvane {

namespace {
[[noreturn]] void OpenFailed(const std::string& path, const std::string& reason) {
    throw EFileOpenError("Не удалось открыть файл \"" + path + "\": " + reason);
}
// Size, times and identity of an open handle; none when the system cannot tell.
std::optional<TFileState> StateOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return std::nullopt;
    TFileState s;
    s.Size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    s.Modified = int64_t((uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) s.Changed = basic.ChangeTime.QuadPart;
    s.Device = info.dwVolumeSerialNumber;
    s.Index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return s;
}
} // namespace

namespace win {

TWinFileSource::TWinFileSource(const std::string& utf8Path) : id_(NewSourceId()), path_(utf8Path) {
    const std::wstring wide = LongPathForm(Utf8ToWide(utf8Path));
    // GENERIC_READ only, and every kind of sharing: the database is never
    // opened for writing and never keeps anybody else from it.
    HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) OpenFailed(utf8Path, SystemMessage(::GetLastError()));
    handle_ = h;
    // A folder opens too (backup semantics), so that it is refused with a
    // clear reason rather than "access denied"; devices and pipes are
    // refused before any read could wait on them.
    const DWORD type = ::GetFileType(h);
    BY_HANDLE_FILE_INFORMATION info{};
    if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info)) {
        ::CloseHandle(h);
        handle_ = nullptr;
        OpenFailed(utf8Path, type == FILE_TYPE_CHAR ? "это символьное устройство, а не файл базы данных"
                             : type == FILE_TYPE_PIPE ? "это именованный канал, а не файл базы данных"
                                                      : "это не обычный файл, а не файл базы данных");
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ::CloseHandle(h);
        handle_ = nullptr;
        OpenFailed(utf8Path, "это папка, а не файл базы данных");
    }
    size_ = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    openState_ = StateOf(h).value_or(TFileState{});
}

std::optional<TFileState> TWinFileSource::CurrentState() const { return StateOf(static_cast<HANDLE>(handle_)); }

std::optional<TFileState> TWinFileSource::StateByName() const {
    // No access asked for: only the file's information is read.
    HANDLE h = ::CreateFileW(LongPathForm(Utf8ToWide(path_)).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    auto s = StateOf(h);
    ::CloseHandle(h);
    return s;
}

TWinFileSource::~TWinFileSource() {
    if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

std::size_t TWinFileSource::RawRead(uint64_t offset, uint8_t* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        ++calls_;
        OVERLAPPED at{};
        const uint64_t pos = offset + done;
        at.Offset = static_cast<DWORD>(pos & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(pos >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
        DWORD got = 0;
        // An I/O error, or the end of the file (ERROR_HANDLE_EOF), reads as a
        // short read; the readers above name it.
        if (!::ReadFile(static_cast<HANDLE>(handle_), dst + done, want, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}

std::size_t TWinFileSource::ReadAt(uint64_t offset, std::span<uint8_t> out) {
    // The same per-thread block as the POSIX source.
    return CachedReadAt(id_, size_, offset, out,
                        [this](uint64_t at, uint8_t* dst, std::size_t n) { return RawRead(at, dst, n); });
}

} // namespace win

std::shared_ptr<TByteSource> OpenFileSource(const std::string& path) {
    return std::make_shared<win::TWinFileSource>(path);
}

} // namespace morvane
