#pragma once
// Object streams: one database object (a table description, record data,
// blobs, an index, the root) read by offset through its page list.
//
// Older layout, object header page:
//   0   8     "1CDBOBV8"
//   8   4     length (32-bit)
//   12  4     version word 1
//   16  8     version words 2 and 3
//   24  4072  up to 1018 allocation-table pages, ending at the first 0
// Allocation-table page: count n (4 bytes), then n data-page numbers.
//
// 8.3.8 layout, object header page (P = page size):
//   0   2     1C FD
//   2   2     table level L: 0 = the list holds data pages,
//             1 = the list holds map pages of P/4 data-page numbers each
//   4   12    version words
//   16  8     length (64-bit)
//   24  P-24  page list
#include <cstdint>
#include <span>
#include <vector>

#include "lowlevel/DBFile.h"

namespace morvane {

using TPages = std::vector<uint32_t>;

// Reads out.size() bytes at offset of the stream laid over pages, page k of
// the stream being pages[k]. Throws kMsgBadOffset where the range runs past
// the list and kMsgShortRead where the file ends first.
void ReadPagedBytes(const TDBFile& file, const TPages& pages, uint64_t offset, std::span<uint8_t> out);

// Refuses a page list that names a page twice (the header page, allocation
// or map pages and data pages of one object together; page 0 entries of a
// list that stands for unused slots are skipped): a damaged list that
// repeats one page would make the object read the same bytes over and over.
// Throws EDB8Exception naming the object's header page and the page.
void RefuseRepeatedPages(uint32_t headerPage, const TPages& allocation, const TPages& data);

class TObjectStream {
public:
    // Reads the header page and the page list as far as the length needs
    // (never more pages than the file holds); throws EDB8Exception, also for
    // a list that names a page twice.
    TObjectStream(const TDBFile& file, uint32_t headerPage);

    uint64_t Length() const { return length_; }
    const TPages& Pages() const { return pages_; }
    // Allocation-table pages (older layout) or map pages (8.3.8, level 1):
    // pages of the object that hold no data.
    const TPages& AllocationPages() const { return allocPages_; }
    uint32_t HeaderPage() const { return headerPage_; }
    uint64_t Position() const { return position_; }

    // Offset o <= Length; o == Length is allowed.
    void Seek(uint64_t offset);
    // Reads count bytes from the current position, crossing pages through the
    // page list. A failed read leaves out untouched.
    void Read(std::span<uint8_t> out);
    // Reads count bytes at offset without the chunked-read position rules;
    // throws kMsgBadOffset when the range is outside the object.
    void ReadAt(uint64_t offset, std::span<uint8_t> out) const;

    const TDBFile& File() const { return file_; }

private:
    void ReadLegacy();
    void ReadV838();

    const TDBFile& file_;
    uint32_t headerPage_;
    uint64_t length_ = 0;
    uint32_t version1_ = 0;
    TPages pages_;
    TPages allocPages_;
    uint64_t position_ = 0;
    uint64_t fileOffset_ = 0;
    bool offsetValid_ = false;
    std::vector<uint8_t> scratch_;
};

} // namespace morvane
