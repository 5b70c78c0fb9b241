// The fixture writer's file on Windows: the C runtime's descriptor calls
// with a UTF-16 name (_wopen), a seek and a write for each batch instead of
// pwrite, and _chsize_s for the final length. The file is not sparse here:
// zero pages are skipped all the same and read back as zeros.
#include "testdb/PageSink.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "testdb/PageBytes.h"

namespace morvane::fixtures::detail {

namespace {
std::wstring Wide(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring w(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
    return w;
}
} // namespace

FileSink::FileSink(const std::string& path, uint32_t pageSize, uint32_t pageCount)
    : path_(path), pageSize_(pageSize), pageCount_(pageCount),
      batchLimit_(std::max<uint32_t>(1, (4u << 20) / pageSize)) {
    fd_ =
        ::_wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd_ < 0) Fail("cannot create");
    batch_.resize(uint64_t(batchLimit_) * pageSize_);
}

FileSink::~FileSink() {
    if (fd_ >= 0) ::_close(fd_);
}

void FileSink::Flush() {
    const uint64_t total = uint64_t(batchPages_) * pageSize_;
    if (total && ::_lseeki64(fd_, int64_t(uint64_t(batchFirst_) * pageSize_), SEEK_SET) < 0) Fail("cannot seek");
    uint64_t done = 0;
    while (done < total) {
        const unsigned chunk = unsigned(std::min<uint64_t>(total - done, 1u << 30));
        const int n = ::_write(fd_, batch_.data() + done, chunk);
        if (n <= 0) Fail("cannot write");
        done += uint64_t(n);
    }
    batchPages_ = 0;
}

void FileSink::Finish() {
    Flush();
    if (::_chsize_s(fd_, int64_t(uint64_t(pageCount_) * pageSize_)) != 0) Fail("cannot size");
    if (::_close(fd_) != 0) {
        fd_ = -1;
        Fail("cannot close");
    }
    fd_ = -1;
}

} // namespace morvane::fixtures::detail
