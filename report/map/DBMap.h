#pragma once
// The page map of a database file: for every page, what it holds.
//
// Both layouts: page 0 is the header, page 1 the free-page object, page 2 the
// root object's header; every table object (record data, index, blobs) lists
// its data pages. Older layout: 4096-byte pages, each table description is an
// object of its own (its header page is the table's entry in the root).
// 8.3.8 layout: pages of the header's page size; the descriptions live inside
// the root object, whose pages are all root pages.
// In both, page 1 names free-list pages, which hold free-page bookkeeping,
// and the pages they list are free: empty, with the text "Свободная страница".
//
// The map opens the file a second time on its own and never writes it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "DBFile.h"
#include "Manager.h"
#include "PageData.h"
#include "RootObject.h"

namespace morvane {

// "Пусто", "Занято", "Ошибки"; "?" for any other status.
std::string_view StatusText(uint8_t status);

class TDBMap {
public:
    // Stores the name; reads nothing.
    explicit TDBMap(std::string fileName);
    // Builds from a source already opened (a memory image, for instance).
    TDBMap(std::shared_ptr<TByteSource> source, std::string fileName);
    ~TDBMap();
    TDBMap(const TDBMap&) = delete;
    TDBMap& operator=(const TDBMap&) = delete;

    // Classifies every page. A file that cannot be opened throws
    // EFileOpenError and leaves no entries; a bad header or a size that is not
    // a whole number of pages marks page 0 only; any error after the header
    // ends the build silently with what was marked so far, and an error in
    // one table's objects skips the rest of that table only.
    void Build();

    const std::string& FileName() const { return fileName_; }
    const TPageData& Entries() const { return entries_; }
    std::size_t PageCountOf() const { return entries_.size(); }
    void ClearPages() { entries_.ClearPages(); }

    // Page size the entries were built with (4096 until a header says else).
    uint32_t PageSize() const { return pageSize_; }
    TDBLayout Layout() const { return layout_; }

private:
    void MarkObject(uint32_t headerPage, uint32_t owner, uint8_t kind);
    void MarkFreePages(uint32_t bookkeeping);
    void MarkTables();

    std::string fileName_;
    std::shared_ptr<TByteSource> given_;
    std::unique_ptr<TDBFile> file_;
    std::unique_ptr<TDBFileHeader> header_;
    std::unique_ptr<TRootReader> root_;
    std::unique_ptr<TV8TableList> tables_;
    TPageData entries_;
    uint32_t pageSize_ = 4096;
    TDBLayout layout_ = TDBLayout::Legacy;
};

} // namespace morvane
