/*
 * Measures the unused space of a database file in one page walk with two listeners: the page
 * accounting, which records who owns which page, and a sink that counts the free chains inside the
 * objects the walk opens. The constructor sizes the report and wires these together, Begin walks
 * the fixed pages, the free pages and the root, Table adds one table, and Finish merges the
 * accounting into the report and hands it over. The sink writes straight into the report, so the
 * report must stay in place while the walk runs. Damage ends up as text in Problems or in a
 * table's Error.
 */
#include "analysis/space/SpaceReport.h"

#include <algorithm>
#include <functional>

#include "lowlevel/Bracketed.h"
#include "lowlevel/Cancel.h"
#include "lowlevel/ChunkChain.h"
#include "lowlevel/DBException.h"
#include "lowlevel/ObjectStream.h"
#include "analysis/space/FreeChains.h"
#include "tables/Manager.h"
#include "analysis/space/PageWalk.h"

namespace morvane {

namespace {

// At most this many lines per kind of accounting finding; a badly damaged
// file would otherwise bury the report.
constexpr std::size_t kMaxLines = 20;

} // namespace

// Reads the free chains of the objects the walk opens, and keeps each
// table's first failure with the object it concerns.
class TSpaceAnalysis::TFreeChainSink final : public TPageSink {
public:
    TFreeChainSink(const TDBFile& file, bool scanned, bool chains, TSpaceReport& r)
        : file_(file), scanned_(scanned), chains_(chains), r_(r) {}
    // The table whose objects the walk opens next.
    void Current(const TV8Table& table) { table_ = &table; }

    void Claim(uint32_t, TPageRole, std::span<const uint32_t>) override {}

    // Turns an exception from a chain into a finding, so that one broken chain does not keep the
    // walk from the tables after it.
    void Opened(uint32_t, const TPageOwner& o, const TObjectStream& object) override {
        try {
            if (o.Kind == TOwnerKind::Root) {
                if (chains_ && file_.Layout == TDBLayout::V838) WalkFreeChunks(object, r_.FreeRootChunks);
                return;
            }
            if (o.Kind != TOwnerKind::Table || !chains_) return;
            TTableSpace& ts = r_.Tables[o.Table];
            const TV8Table& t = *table_;
            switch (o.Object) {
            case TObjectKind::Data:
                // The free-slot chain was walked by the deleted-record scan
                // from the links it read anyway; the chain and the state
                // bytes name the same slots on a sound file.
                if (!scanned_ || !t.FreeChainWalked) return;
                // Stored before the checks, so the count survives a failed one: 5 chained slots
                // against 7 marked deleted leave FreeSlots at 5 and put the mismatch into Error.
                ts.FreeSlots = t.FreeChainSlots;
                if (!t.FreeChainError.empty()) throw EDB8Exception(t.FreeChainError);
                if (t.Error.empty() && ts.FreeSlots != t.DeletedCount)
                    throw EDB8Exception("Цепочка свободных записей содержит " + Bracketed(ts.FreeSlots) +
                                        " записей, а помечено удалёнными " + Bracketed(t.DeletedCount));
                return;
            case TObjectKind::Blob: WalkFreeChunks(object, ts.FreeChunks); return;
            case TObjectKind::Index: WalkFreeIndexBlocks(object, ts.IndexBlockSize, ts.FreeIndexBlocks); return;
            default: return;
            }
        } catch (const EAnalysisCancelled&) {
            // Cancelling has to end the whole analysis, so it must be caught ahead of the general
            // handler, which records a failure and lets the walk go on.
            throw;
        } catch (const std::exception& e) {
            Failed(o, e.what());
        }
    }

    void Failed(const TPageOwner& o, const std::string& message) override {
        if (o.Kind == TOwnerKind::Root) {
            r_.Problems.push_back("Корневой объект: " + message);
            return;
        }
        if (o.Kind != TOwnerKind::Table) return;
        std::string& error = r_.Tables[o.Table].Error;
        // Later failures of the same table are dropped: an unreadable data object hides a broken
        // blob chain behind it.
        if (error.empty()) error = std::string(ObjectKindWord(o.Object)) + ": " + message;
    }

private:
    const TDBFile& file_;
    // Borrowed, not owned. It must be set through Current and still be alive while the walk opens
    // that table's objects, since Opened dereferences it.
    const TV8Table* table_ = nullptr;
    bool scanned_, chains_;
    TSpaceReport& r_;
};

namespace {

// The lists hold just the first findings while the counts cover them all, so the remainder is
// taken from the count: 25 outside claims give 20 lines and one more line naming the other 5.
void ReportAccounting(TSpaceReport& r) {
    for (std::size_t i = 0; i < r.OutsideClaims.size() && i < kMaxLines; ++i)
        r.Problems.push_back("Страница " + Bracketed(r.OutsideClaims[i].Page) +
                             " за пределами файла: " + r.OutsideClaims[i].Owner);
    if (r.OutsideClaimCount > kMaxLines)
        r.Problems.push_back("Ещё страниц за пределами файла: " + std::to_string(r.OutsideClaimCount - kMaxLines));
    for (std::size_t i = 0; i < r.DoubleClaims.size() && i < kMaxLines; ++i) {
        const TDoubleClaim& d = r.DoubleClaims[i];
        r.Problems.push_back("Страница " + Bracketed(d.Page) + " занята дважды: " + d.First + " и " + d.Second +
                             (d.Claims > 2 ? " (всего владельцев: " + std::to_string(d.Claims) + ")" : ""));
    }
    if (r.DoubleClaimCount > kMaxLines)
        r.Problems.push_back("Ещё страниц, занятых дважды: " + std::to_string(r.DoubleClaimCount - kMaxLines));
    if (r.UnclaimedCount != 0) {
        std::string pages;
        for (std::size_t i = 0; i < r.UnclaimedPages.size() && i < kMaxLines; ++i)
            pages += (i ? ", " : "") + std::to_string(r.UnclaimedPages[i]);
        if (r.UnclaimedCount > kMaxLines) pages += ", ...";
        r.Problems.push_back("Страницы без владельца: " + std::to_string(r.UnclaimedCount) + " [" + pages + "]");
    }
}

} // namespace

uint64_t TTableSpace::FreeBlobBytes() const { return FreeChunks * kChunkSize; }

namespace {
// Pages the walk gave to owners of one kind; fallback when there was no walk.
uint64_t WalkedPages(const TSpaceReport& r, TOwnerKind kind, uint64_t fallback) {
    // The walked figure can be smaller than the list size, because a page claimed twice goes to
    // its first owner alone. The fallback serves a report whose owners were not filled in.
    if (r.Owners.empty()) return fallback;
    uint64_t pages = 0;
    for (const TOwnerPages& o : r.Owners)
        if (o.Owner.Kind == kind) pages += o.Pages();
    return pages;
}
} // namespace

uint64_t TSpaceReport::ListedFreePages() const {
    return WalkedPages(*this, TOwnerKind::FreePages, Free.FreePages.size());
}

uint64_t TSpaceReport::FreeListPages() const { return WalkedPages(*this, TOwnerKind::FreeList, Free.ListPages.size()); }

uint64_t TSpaceReport::FreeRootBytes() const { return FreeRootChunks * kChunkSize; }

uint64_t TSpaceReport::FreeInsideTables() const {
    uint64_t sum = 0;
    for (const auto& t : Tables) sum += t.FreeBytes();
    return sum;
}

uint64_t TSpaceReport::Reclaimable() const {
    return FreePageBytes() + UnclaimedBytes() + FreeRootBytes() + FreeInsideTables();
}

double ShareOfFile(const TSpaceReport& report, uint64_t bytes) {
    return report.FileBytes == 0 ? 0.0 : 100.0 * double(bytes) / double(report.FileBytes);
}

TSpaceAnalysis::TSpaceAnalysis(const TDBFile& file, std::size_t tables, bool scanned, bool freeChains) : file_(file) {
    TSpaceReport& r = report_;
    r.FileBytes = file.FileSize();
    r.PageSize = file.PageSize;
    r.PageCount = file.PageCount;
    // PageSize must not be zero here. A file of 10000 bytes with 4096-byte pages has 2 whole pages
    // and a tail of 1808 bytes.
    r.WholePages = r.FileBytes / r.PageSize;
    r.TailBytes = r.FileBytes % r.PageSize;
    r.FreeChainsRead = freeChains;
    // Widened before multiplying, as a 32-bit product would wrap at 4 GiB. Finish reads the flag
    // again to find its insert position.
    sizeDiffers_ = uint64_t(r.PageCount) * r.PageSize != r.FileBytes;
    if (sizeDiffers_)
        r.Problems.push_back("Размер файла " + Bracketed(r.FileBytes) + " не равен числу страниц " +
                             Bracketed(r.PageCount) + ", умноженному на размер страницы " + Bracketed(r.PageSize));

    // Pages past the end of a short file cannot belong to anything, nor can
    // a partial page at its end.
    r.AccountedPages = std::min<uint64_t>(r.PageCount, r.WholePages);
    accounting_ = std::make_unique<TPageAccounting>(static_cast<uint32_t>(r.AccountedPages));
    // Must have its full size before the walk starts, because the sink indexes it by table number.
    r.Tables.resize(tables);
    chains_ = std::make_unique<TFreeChainSink>(file, scanned, freeChains, r);
    TPageSink* const sinks[] = {accounting_.get(), chains_.get()};
    // The walker holds plain pointers to both sinks. It is declared after them in the class, so it
    // is destroyed first.
    walker_ = std::make_unique<TPageWalker>(file, sinks);
}

// Defined here because the owned sink and walker are only forward-declared in the header, and
// deleting them needs their complete types.
TSpaceAnalysis::~TSpaceAnalysis() = default;

void TSpaceAnalysis::Begin() {
    if (begun_) return;
    begun_ = true;
    walker_->Begin();
}

void TSpaceAnalysis::Table(std::size_t i, const TV8Table& t) {
    Begin();
    TTableSpace& ts = report_.Tables[i];
    ts.Name = t.Name;
    ts.DeletedBytes = t.DeletedSize;
    // Set ahead of the walk, which hands this size to the index chain reader.
    ts.IndexBlockSize = IndexBlockSize(file_);
    // Must precede the walker's call, during which Opened reads this table's chain fields.
    chains_->Current(t);
    walker_->Table(i, t);
}

// Call it once, after the last table: page 1's result and then the whole report are moved out, and
// the page sums would be added again.
TSpaceReport TSpaceAnalysis::Finish() {
    Begin();
    TSpaceReport& r = report_;
    r.Free = std::move(walker_->Free());
    // Page 1's findings come first, as the page is read first.
    r.Problems.insert(r.Problems.begin() + (sizeDiffers_ ? 1 : 0), r.Free.Problems.begin(), r.Free.Problems.end());

    const TPageAccounting& acc = *accounting_;
    r.Owners = acc.Owners();
    for (const TOwnerPages& o : r.Owners) {
        if (o.Owner.Kind != TOwnerKind::Table || o.Owner.Table < 0) continue;
        TTableSpace& ts = r.Tables[o.Owner.Table];
        ts.BookkeepingPages += o.Bookkeeping;
        ts.ContentPages += o.Content;
    }
    r.UnclaimedPages = acc.Unclaimed();
    r.UnclaimedCount = acc.UnclaimedCount();
    r.DoubleClaims = acc.DoubleClaims();
    r.DoubleClaimCount = acc.DoubleClaimCount();
    r.OutsideClaims = acc.OutsideClaims();
    r.OutsideClaimCount = acc.OutsideClaimCount();
    ReportAccounting(r);
    return std::move(r);
}

TSpaceReport AnalyseSpace(const T1CDManager& manager, bool freeChains) {
    const TV8TableList& tables = manager.Tables();
    TSpaceAnalysis space(manager.File(), tables.Count(), manager.AnalyseDeleted, freeChains);
    space.Begin();
    for (std::size_t i = 0; i < tables.Count(); ++i) space.Table(i, tables[i]);
    return space.Finish();
}

} // namespace morvane
