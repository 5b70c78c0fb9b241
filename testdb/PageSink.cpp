#include "testdb/PageSink.h"

#include "testdb/PageBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace morvane::fixtures::detail {

MemorySink::MemorySink(uint32_t pageSize, uint32_t pageCount)
    : pageSize_(pageSize), image_(uint64_t(pageSize) * pageCount, 0) {}

void MemorySink::Write(uint32_t page, std::span<const uint8_t> bytes) {
    std::memcpy(image_.data() + uint64_t(page) * pageSize_, bytes.data(), bytes.size());
}

// What the file writer does alike on both systems; the calls that open,
// write, size and close the file are below for POSIX and in
// win/FileSinkWin.cpp for Windows.
void FileSink::Fail(const char* what) {
    throw std::runtime_error(std::string(what) + " " + path_ + ": " + std::strerror(errno));
}

void FileSink::Write(uint32_t page, std::span<const uint8_t> bytes) {
    if (AllZero(bytes)) return; // stays a hole of the sparse file
    if (batchPages_ && (page != batchFirst_ + batchPages_ || batchPages_ == batchLimit_)) Flush();
    if (!batchPages_) batchFirst_ = page;
    std::memcpy(batch_.data() + uint64_t(batchPages_) * pageSize_, bytes.data(), bytes.size());
    ++batchPages_;
}

// The file writer of Windows is win/FileSinkWin.cpp.
#ifndef _WIN32
FileSink::FileSink(const std::string& path, uint32_t pageSize, uint32_t pageCount)
    : path_(path), pageSize_(pageSize), pageCount_(pageCount),
      batchLimit_(std::max<uint32_t>(1, (4u << 20) / pageSize)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) Fail("cannot create");
    batch_.resize(uint64_t(batchLimit_) * pageSize_);
}

FileSink::~FileSink() {
    if (fd_ >= 0) ::close(fd_);
}

void FileSink::Flush() {
    const uint64_t total = uint64_t(batchPages_) * pageSize_;
    uint64_t done = 0;
    while (done < total) {
        const ssize_t n =
            ::pwrite(fd_, batch_.data() + done, total - done, off_t(uint64_t(batchFirst_) * pageSize_ + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write");
        }
        done += uint64_t(n);
    }
    batchPages_ = 0;
}

void FileSink::Finish() {
    Flush();
    if (::ftruncate(fd_, off_t(uint64_t(pageCount_) * pageSize_)) != 0) Fail("cannot size");
    if (::close(fd_) != 0) {
        fd_ = -1;
        Fail("cannot close");
    }
    fd_ = -1;
}
#endif

} // namespace morvane::fixtures::detail
