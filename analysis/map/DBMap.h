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
// The header page and allocation or map pages of every table object have a
// kind of their own (pkObjectHeader), so they never look like free pages.
//
// Which page belongs to whom comes from the one page walk (PageWalk.h) that
// the page accounting listens to as well: a page claimed twice keeps its
// first owner and shows errors. The map reads only the objects' page lists:
// the header, the root and the table list come from the database manager,
// the analysis's own when there is one. It never writes the file.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lowlevel/DBFile.h"
#include "tables/Manager.h"
#include "analysis/map/PageData.h"
#include "lowlevel/RootObject.h"

namespace morvane {

// Thrown out of Build when its cancel flag is set; on purpose not a
// std::exception, so that the page walk's guards against damage let it pass.
struct TMapBuildCancelled {};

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

    // Classifies every page, opening the database through a manager of its
    // own. A file that cannot be opened throws EFileOpenError and leaves no
    // entries; a bad header or a size that is not a whole number of pages
    // marks page 0 only; a damaged root leaves the header page, page 1 and
    // the free pages; an object that cannot be read is left unmarked, and the
    // table's other objects are marked.
    void Build();
    // The same from a database already opened (the analysis's manager): its
    // file, header and tables are taken as they are, nothing is read twice
    // but the objects' page lists. A manager that did not open gives page 0
    // only, as a bad header does. The file name stays the one given here.
    void Build(const T1CDManager& manager);

    const std::string& FileName() const { return fileName_; }
    const TPageData& Entries() const { return entries_; }
    std::size_t PageCountOf() const { return entries_.size(); }
    void ClearPages() { entries_.ClearPages(); }

    // What to say of a table's owner beside its bookkeeping pages (the
    // configuration object, a platform table's purpose); empty to say
    // nothing. Set before Build.
    using TOwnerText = std::function<std::string(const std::string& tableName)>;
    void SetOwnerText(TOwnerText ownerText) { ownerText_ = std::move(ownerText); }

    // While Build runs on another thread: a flag that, once set, ends it with
    // TMapBuildCancelled (the entries then hold what was marked), and the
    // tables walked of all after each table. Set before Build.
    void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }
    using TMapProgress = std::function<void(std::size_t tablesDone, std::size_t tables)>;
    void SetProgress(TMapProgress progress) { progress_ = std::move(progress); }

    // Page size the entries were built with (4096 until a header says else).
    uint32_t PageSize() const { return pageSize_; }
    TDBLayout Layout() const { return layout_; }

private:
    class TMarks;
    // headerOk: the header page read; tables: none for a damaged root.
    void Classify(const TDBFile& file, bool headerOk, const TV8TableList* tables);

    std::string fileName_;
    TOwnerText ownerText_;
    const std::atomic<bool>* cancel_ = nullptr;
    TMapProgress progress_;
    std::shared_ptr<TByteSource> given_;
    // The database Build() opened, kept open with the map as the analysis keeps its own.
    std::unique_ptr<T1CDManager> own_;
    TPageData entries_;
    uint32_t pageSize_ = 4096;
    TDBLayout layout_ = TDBLayout::Legacy;
};

} // namespace morvane
