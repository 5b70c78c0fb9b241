#pragma once
// A minimal, independent reader of both 1CD layouts, just enough to check the
// writer's output: header, object page lists, object bytes, chunk chains,
// the root table list and page 1's free pages. Throws std::runtime_error on
// anything it does not expect.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace morvane::fixtures::test {

inline uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t U32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t U64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

struct ObjectInfo {
    uint64_t length = 0;
    uint16_t level = 0;              // newer layout
    std::vector<uint32_t> listPages; // older: allocation pages; newer level 1: map pages
    std::vector<uint32_t> pages;     // data pages in object order
};

struct Chain {
    std::vector<uint8_t> data;
    std::vector<uint32_t> chunks;
};

class MiniReader {
public:
    // `bytes` must outlive the reader.
    explicit MiniReader(std::span<const uint8_t> bytes);

    bool Newer() const { return newer_; }
    uint32_t PageSize() const { return P_; }
    uint32_t PageCount() const { return pageCount_; }
    const uint8_t* Page(uint32_t p) const;

    ObjectInfo Object(uint32_t header) const;
    std::vector<uint8_t> ObjectBytes(uint32_t header) const;
    static Chain ReadChain(std::span<const uint8_t> chunked, uint32_t first);

    // Root: header pages of description objects (older) or first chunks of
    // description chains (newer), and the description texts (UTF-8 out; the
    // older layout's UTF-16 is reduced to its ASCII low bytes).
    std::vector<uint32_t> RootEntries() const;
    std::string Description(std::size_t table) const;
    std::string Language() const;

    // Page 1: list pages and the free pages they list.
    std::vector<uint32_t> FreeListPages() const;
    std::vector<uint32_t> FreePages() const;

private:
    std::span<const uint8_t> b_;
    bool newer_ = false;
    bool v8050_ = false;
    uint32_t P_ = 4096;
    uint32_t pageCount_ = 0;
};

} // namespace morvane::fixtures::test
