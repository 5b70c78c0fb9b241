#pragma once
// Per-page records of the page map. A file can hold millions of pages, so an
// entry is kept to an owner index and two bytes: the owner index names one
// of a few texts shared by every page of one object ("Header", a table name,
// "NAME данные", ...).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// What a page holds.
enum TPageKind : uint8_t {
    pkNone = 0,         // nothing, also the header page
    pkService = 1,      // free-page bookkeeping, the root object, a table description
    pkData = 2,         // record data of a table
    pkIndex = 3,        // indexes of a table
    pkBlob = 4,         // blobs of a table
    pkObjectHeader = 5, // a table object's header page or allocation / map page
};

enum TPageStatus : uint8_t {
    psEmpty = 0,
    psUsed = 1,
    psErrors = 2,
};

// One entry as the map shows it. Data views the shared owner text: it stays
// valid until the entries are changed (a new owner, a reset).
struct TPageInfo {
    std::string_view Data;
    uint8_t Kind = pkNone;
    uint8_t Status = psEmpty;
};

class TPageData {
public:
    std::size_t size() const { return status_.size(); }
    bool empty() const { return status_.empty(); }
    TPageInfo operator[](std::size_t page) const { return {owners_[owner_[page]], kind_[page], status_[page]}; }
    uint8_t KindOf(std::size_t page) const { return kind_[page]; }
    uint8_t StatusOf(std::size_t page) const { return status_[page]; }
    uint32_t OwnerOf(std::size_t page) const { return owner_[page]; }
    std::size_t OwnerCount() const { return owners_.size(); }
    // Index in the database's table list of the table an owner text belongs
    // to; -1 for the file's own pages (header, free pages, root).
    int TableOf(uint32_t owner) const { return owner < ownerTable_.size() ? ownerTable_[owner] : -1; }

    // Sizes the entries to pages, every one cleared; drops the owner texts.
    void Reset(std::size_t pages);
    // Every entry: Data empty, Kind 0, Status 0.
    void ClearPages();
    // Registers a text that marks will name, of the table at index table of
    // the table list (-1: none); index 0 is the empty text.
    uint32_t AddOwner(std::string text, int table = -1);
    // Sets one entry; a page outside the entries (a damaged page number, or a
    // fixed page of a file too short to hold it) is dropped. True when set.
    bool Mark(uint64_t page, uint32_t owner, uint8_t kind, uint8_t status);

private:
    std::vector<std::string> owners_{std::string()};
    std::vector<int32_t> ownerTable_{-1};
    std::vector<uint32_t> owner_;
    std::vector<uint8_t> kind_;
    std::vector<uint8_t> status_;
};

} // namespace morvane
