#pragma once
// The database file: its byte source and page geometry, and the header page.
//
// Header page (page 0):
//   0   8  "1CDBMSV8"
//   8   4  version bytes major, minor, release, build (kept as one LE word)
//   12  4  page count
//   16  4  unnamed word
//   20  4  page size, only in the 8.3.8 layout (version bytes 08 03 08 00);
//          the older layout has fixed 4096-byte pages
#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <string>

#include "lowlevel/ByteSource.h"

namespace morvane {

enum class TDBLayout { Legacy, V838 };

inline constexpr uint32_t kVersion805 = 0x00050008; // 8.0.5.0: 8-byte root language field
inline constexpr uint32_t kVersion838 = 0x00080308; // 8.3.8.0: variable page size layout

// One opened database: the source all readers share and its geometry, which
// the header fixes (4096-byte pages until a header says otherwise).
class TDBFile {
public:
    explicit TDBFile(std::shared_ptr<TByteSource> source) : source_(std::move(source)) {}

    TByteSource& Source() const { return *source_; }
    uint64_t FileSize() const { return source_->Size(); }
    uint32_t PageSize = 4096;
    TDBLayout Layout = TDBLayout::Legacy;
    uint32_t Version = 0;
    uint32_t PageCount = 0;
    // Set when the run may be stopped from outside: the table list and the
    // deleted-record scan look at it (none by default).
    std::stop_token Stop;

    uint64_t PageOffset(uint32_t page) const { return uint64_t(page) * PageSize; }
    // Pages the file actually holds (a partial last page counts).
    uint64_t FilePages() const { return (FileSize() + PageSize - 1) / PageSize; }
    // Reads exactly out.size() bytes at offset or throws EDB8Exception(kMsgShortRead).
    void ReadExact(uint64_t offset, std::span<uint8_t> out) const;
    std::size_t ReadAt(uint64_t offset, std::span<uint8_t> out) const { return source_->ReadAt(offset, out); }

private:
    std::shared_ptr<TByteSource> source_;
};

class TDBFileHeader {
public:
    explicit TDBFileHeader(TDBFile& file) : file_(file) {}
    // Reads and checks page 0; never throws for a bad or short file. On success
    // the file's geometry is set: the 8.3.8 layout takes its page size from
    // offset 20 (a power of two from 4096 to 65536, else the header is bad).
    bool ReadHeader();

    uint32_t Version = 0;
    uint32_t PageCount = 0;
    uint32_t Unnamed = 0;
    uint32_t PageSize = 4096;
    TDBLayout Layout = TDBLayout::Legacy;

    // "8.2.14.0" from the version bytes.
    std::string VersionText() const;

private:
    TDBFile& file_;
};

// File offset of page's start, for a page the header counts: a page number
// at or past the header's page count throws EDB8Exception(message). A page
// the header counts but a cut-short file lacks is left to the read, which
// reports the short read.
uint64_t SeekPage(const TDBFile& file, uint32_t page, const char* message);

} // namespace morvane
