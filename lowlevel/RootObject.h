#pragma once
// The root object on page 2: the list of table descriptions.
//
// Older layout: an ordinary object read through its first allocation table;
// its content is the language (8 bytes for 8.0.5.0, else 32), the table
// count and one description-object header page per table. Each description
// is its own object holding UTF-16LE text.
//
// 8.3.8 layout: a 256-byte chunked object. Chunk 0 heads the free-chunk
// chain; the chain from chunk 1 holds the language (32 bytes), the count and
// one chunk index per table; each description is the chain from that chunk,
// 8-bit text.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lowlevel/ObjectStream.h"

namespace morvane {

using TTableInfoArray = std::vector<uint32_t>;

struct TTableDescription {
    uint64_t Length = 0; // bytes of the description as stored
    std::string Text;    // UTF-8
};

class TRootReader {
public:
    virtual ~TRootReader() = default;
    const std::string& Language() const { return language_; }
    const TTableInfoArray& TablePages() const { return tablePages_; }
    // The description of entry d of TablePages; throws on a damaged one.
    virtual TTableDescription ReadDescription(uint32_t d) const = 0;
    // Pages of the root object itself (header, allocation and data pages).
    virtual std::vector<uint32_t> OwnPages() const = 0;

protected:
    std::string language_;
    TTableInfoArray tablePages_;
};

// Older layout; reads only the first allocation table, as the platform's
// root object never needs more.
class TOlderRootReader final : public TRootReader {
public:
    TOlderRootReader(const TDBFile& file, uint32_t version);
    TTableDescription ReadDescription(uint32_t d) const override;
    std::vector<uint32_t> OwnPages() const override;
    uint64_t Length() const { return length_; }
    const TPages& Pages() const { return pages_; }

private:
    void Seek(uint64_t offset);
    void Read(std::span<uint8_t> out);
    const TDBFile& file_;
    uint64_t length_ = 0;
    uint32_t allocPage_ = 0;
    TPages pages_;
    uint64_t position_ = 0;
};

class TDBRootObject838 final : public TRootReader {
public:
    explicit TDBRootObject838(const TDBFile& file);
    TTableDescription ReadDescription(uint32_t d) const override;
    std::vector<uint32_t> OwnPages() const override;
    const TObjectStream& Object() const { return object_; }

private:
    TObjectStream object_;
};

// The root reader that fits the file's layout, once page 2 carries the
// layout's object signature ("1CDBOBV8" in the older layout, 1C FD in 8.3.8).
// Throws EDB8Exception: kMsgShortRead for a file that ends before it,
// kMsgBadSignature for another signature, or the reader's own message.
std::unique_ptr<TRootReader> OpenRoot(const TDBFile& file);

} // namespace morvane
