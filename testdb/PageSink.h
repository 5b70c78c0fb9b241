#pragma once
// Destinations for finished pages (internal to the writer): a byte image in
// memory, or a file written with positioned writes, zero pages left as holes.
#include "testdb/DbWriter.h"

#include <span>

namespace morvane::fixtures::detail {

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void Write(uint32_t page, std::span<const uint8_t> bytes) = 0;
    virtual void Finish() = 0;
};

class MemorySink final : public PageSink {
public:
    MemorySink(uint32_t pageSize, uint32_t pageCount);
    void Write(uint32_t page, std::span<const uint8_t> bytes) override;
    void Finish() override {}
    Bytes Take() { return std::move(image_); }

private:
    uint32_t pageSize_;
    Bytes image_;
};

// Consecutive non-zero pages are gathered into one write of up to 4 MiB.
class FileSink final : public PageSink {
public:
    FileSink(const std::string& path, uint32_t pageSize, uint32_t pageCount);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    void Write(uint32_t page, std::span<const uint8_t> bytes) override;
    void Finish() override;

private:
    void Flush();
    [[noreturn]] void Fail(const char* what);
    std::string path_;
    int fd_ = -1;
    uint32_t pageSize_;
    uint32_t pageCount_;
    Bytes batch_;
    uint32_t batchFirst_ = 0;
    uint32_t batchPages_ = 0;
    uint32_t batchLimit_;
};

} // namespace morvane::fixtures::detail
