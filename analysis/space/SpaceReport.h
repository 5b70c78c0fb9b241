#pragma once
// Where the unused space of a database file lies. Kinds that do not overlap,
// so their sizes add up:
//   free pages        page 1's list pages and the pages they list
//   unclaimed pages   pages that neither an object nor page 1 accounts for
//                     (none on a sound file: a sign of damage, not free space)
//   per table         free blob chunks (256 bytes each), free index blocks,
//                     deleted record slots (from the deleted-record scan)
//   8.3.8 root        free chunks of the chunked root object
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lowlevel/FreePages.h"
#include "analysis/space/PageAccounting.h"

namespace morvane {

class T1CDManager;
class TDBFile;
class TV8Table;
class TPageWalker;

struct TTableSpace {
    std::string Name;
    uint64_t FreeChunks = 0;      // free chunks of the blob object
    uint64_t FreeIndexBlocks = 0; // free blocks of the index object
    uint32_t IndexBlockSize = 0;
    uint64_t FreeSlots = 0;    // members of the free-slot chain
    uint64_t DeletedBytes = 0; // deleted slots as the deleted-record scan counted them
    // Pages of the table's objects (header, allocation or map, content
    // pages); a page claimed twice counts for its first owner only.
    uint64_t BookkeepingPages = 0;
    uint64_t ContentPages = 0;
    // First failure reading this table's free space or pages, prefixed with
    // the object it concerns; kept apart from the table's own error.
    std::string Error;

    uint64_t FreeBlobBytes() const;
    uint64_t FreeIndexBytes() const { return FreeIndexBlocks * IndexBlockSize; }
    // Deleted slots + free blob chunks + free index blocks.
    uint64_t FreeBytes() const { return DeletedBytes + FreeBlobBytes() + FreeIndexBytes(); }
    uint64_t Pages() const { return BookkeepingPages + ContentPages; }
};

struct TSpaceReport {
    uint64_t FileBytes = 0;
    uint32_t PageSize = 0;
    uint32_t PageCount = 0;      // from the header
    TFreePages Free;             // page 1
    uint64_t FreeRootChunks = 0; // 8.3.8 only
    uint64_t WholePages = 0;     // whole pages the file holds
    uint64_t TailBytes = 0;      // bytes of a partial page at the end
    // The accounted range: pages the header counts that the file holds.
    uint64_t AccountedPages = 0;
    // Findings of the accounting: the first TPageAccounting::kKeptFindings
    // of each, and their counts.
    std::vector<uint32_t> UnclaimedPages;
    uint64_t UnclaimedCount = 0;
    std::vector<TDoubleClaim> DoubleClaims;
    uint64_t DoubleClaimCount = 0;
    std::vector<TOutsideClaim> OutsideClaims;
    uint64_t OutsideClaimCount = 0;
    // Every owner the walk met with the pages it was given (index 0: none).
    std::vector<TOwnerPages> Owners;
    // Whether the free chains inside objects were read.
    bool FreeChainsRead = false;
    std::vector<TTableSpace> Tables; // parallel to the manager's table list
    // File-wide findings: page 1, the file size, the root's free chunks, and
    // the page accounting (pages outside the file, claimed twice, unclaimed).
    std::vector<std::string> Problems;

    // Every page of page 1's list: the list's own pages and the pages it names.
    uint64_t FreePageCount() const { return Free.Total(); }
    uint64_t FreePageBytes() const { return FreePageCount() * PageSize; }
    // The pages the list names, as the page walk gave them out (what the
    // file's parts call "Свободные страницы"), and the list's own pages past
    // page 1 (counted with the file header and its free-page bookkeeping).
    uint64_t ListedFreePages() const;
    uint64_t ListedFreePageBytes() const { return ListedFreePages() * PageSize; }
    uint64_t FreeListPages() const;
    // The counts, also for a report whose lists were filled without them.
    uint64_t Unclaimed() const { return std::max<uint64_t>(UnclaimedCount, UnclaimedPages.size()); }
    uint64_t DoubleClaimed() const { return std::max<uint64_t>(DoubleClaimCount, DoubleClaims.size()); }
    uint64_t OutsideClaimed() const { return std::max<uint64_t>(OutsideClaimCount, OutsideClaims.size()); }
    uint64_t UnclaimedBytes() const { return Unclaimed() * PageSize; }
    uint64_t FreeRootBytes() const;
    uint64_t FreeInsideTables() const;
    // Every kind above added up.
    uint64_t Reclaimable() const;
    // Every page claimed exactly once and none outside the file.
    bool AccountingCloses() const { return Unclaimed() == 0 && DoubleClaimed() == 0 && OutsideClaimed() == 0; }
};

// Share of the file in percent; 0 for an empty file.
double ShareOfFile(const TSpaceReport& report, uint64_t bytes);

// Walks the pages once (PageWalk.h): accounts for every page and, when asked,
// reads the free chains of every table (and of the 8.3.8 root) from the
// objects the walk opens. Reads chain heads and links and the objects' page
// lists only. Damage is reported in the result, never thrown: an error in one
// table's object stays with that table. The manager must be open; the
// deleted-slot figures come from its tables (zero without the scan).
TSpaceReport AnalyseSpace(const T1CDManager& manager, bool freeChains = true);

// The same in steps beside the table building: Table for each table in root
// order as it is complete (the first call walks the fixed pages, the free
// pages and the root first), then Finish. The result equals AnalyseSpace's.
// scanned: the tables come with the deleted-record scan.
class TSpaceAnalysis {
public:
    TSpaceAnalysis(const TDBFile& file, std::size_t tables, bool scanned, bool freeChains);
    ~TSpaceAnalysis();
    TSpaceAnalysis(const TSpaceAnalysis&) = delete;
    TSpaceAnalysis& operator=(const TSpaceAnalysis&) = delete;
    // The walk's start: the fixed pages, the free pages and the root.
    void Begin();
    void Table(std::size_t index, const TV8Table& table);
    TSpaceReport Finish();

private:
    class TFreeChainSink;
    const TDBFile& file_;
    TSpaceReport report_;
    bool sizeDiffers_ = false;
    bool begun_ = false;
    std::unique_ptr<TPageAccounting> accounting_;
    std::unique_ptr<TFreeChainSink> chains_;
    std::unique_ptr<TPageWalker> walker_;
};

} // namespace morvane
