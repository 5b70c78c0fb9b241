/*
 * Builds the page map by listening to a walk over the database's pages. Both Build overloads end
 * in Classify, which sizes the entries, settles the header page's state and hands a TMarks sink to
 * WalkPages. The sink gets an owner's description through Owner, stores its texts under the
 * owner's id, and uses them when Claim names the pages. The first claim of a page decides its text
 * and kind; a later one only turns its status to errors.
 */
#include "analysis/map/DBMap.h"

#include "lowlevel/DBException.h"
#include "lowlevel/ObjectStream.h"
#include "analysis/space/PageWalk.h"

namespace morvane {

std::string_view StatusText(uint8_t status) {
    switch (status) {
    case psEmpty: return "Пусто";
    case psUsed: return "Занято";
    case psErrors: return "Ошибки";
    default: return "?";
    }
}

TDBMap::TDBMap(std::string fileName) : fileName_(std::move(fileName)) {}

TDBMap::TDBMap(std::shared_ptr<TByteSource> source, std::string fileName)
    : fileName_(std::move(fileName)), given_(std::move(source)) {}

TDBMap::~TDBMap() = default;

// Marks what the page walk says: the first owner of a page keeps it, a
// page claimed again shows errors.
using TMapProgress = TDBMap::TMapProgress;

// Holds references to the map's entries and callbacks, so it must not outlive the Classify call
// that creates it. An owner has to be announced through Owner before its pages are claimed.
class TDBMap::TMarks final : public TPageSink {
public:
    TMarks(TPageData& entries, bool headerOk, const TOwnerText& ownerText, const std::atomic<bool>* cancel,
           const TMapProgress& progress, std::size_t tables)
        : entries_(entries), headerOk_(headerOk), ownerText_(ownerText), cancel_(cancel), progress_(progress),
          tables_(tables) {}

    void Owner(uint32_t id, const TPageOwner& o) override {
        // The flag is polled once per owner, not per page, so a cancel raised while one owner's
        // pages are being marked takes effect at the next owner.
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw TMapBuildCancelled{};
        // A table can have several owners, one per object, but is reported once: the first owner
        // with table index 4 reports 5, and the rest with that index report nothing.
        if (progress_ && o.Kind == TOwnerKind::Table && o.Table >= 0 && o.Table + 1 > lastTable_) {
            lastTable_ = o.Table + 1;
            progress_(std::size_t(lastTable_), tables_);
        }
        // Ids skipped by the walk get default texts, which name owner 0 and so have no text.
        if (texts_.size() <= id) texts_.resize(id + 1);
        TTexts& t = texts_[id];
        switch (o.Kind) {
        case TOwnerKind::FileHeader: t = {Add("Header"), 0, pkNone, headerOk_ ? psUsed : psErrors}; return;
        case TOwnerKind::FreeObject:
        case TOwnerKind::FreeList: t = {FreeBlocks(), 0, pkService, psUsed}; return;
        case TOwnerKind::FreePages: t = {Add("Свободная страница"), 0, pkNone, psEmpty}; return;
        case TOwnerKind::Root:
            // The root's text is registered once and shared, however many root owners are
            // announced.
            if (!directory_) directory_ = Add("Directory");
            t = {directory_, 0, pkService, psUsed};
            return;
        case TOwnerKind::Table: break;
        }
        const std::string what =
            o.Object == TObjectKind::Description ? o.TableName : o.TableName + " " + ObjectKindWord(o.Object);
        // Bookkeeping pages say whose they are: the table, and what owns it.
        std::string bookkeeping = what + ": заголовок или таблица размещения объекта";
        if (ownerText_) {
            const std::string owner = ownerText_(o.TableName);
            if (!owner.empty()) bookkeeping += " (" + owner + ")";
        }
        // Whatever is not data, index or blob, such as a description, counts as service.
        const uint8_t kind = o.Object == TObjectKind::Data    ? pkData
                             : o.Object == TObjectKind::Index ? pkIndex
                             : o.Object == TObjectKind::Blob  ? pkBlob
                                                              : pkService;
        t = {Add(what, o.Table), Add(std::move(bookkeeping), o.Table), kind, psUsed};
    }

    void Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages) override {
        if (owner >= texts_.size()) return;
        const TTexts& t = texts_[owner];
        // Bookkeeping index 0 means the owner has no separate text for such pages; they are then
        // marked like its content.
        const bool bookkeeping = role == TPageRole::Bookkeeping && t.Bookkeeping != 0;
        for (uint32_t p : pages) {
            if (p >= entries_.size()) continue; // a damaged page number
            // Index 0 is the empty text and AddOwner never returns it, so a nonzero owner means
            // the page is taken. The same owner naming a page twice is marked as damage too.
            if (entries_.OwnerOf(p) != 0) {
                // Claimed before: the first owner keeps it, the page is marked as damage.
                entries_.Mark(p, entries_.OwnerOf(p), entries_.KindOf(p), psErrors);
                continue;
            }
            if (bookkeeping)
                entries_.Mark(p, t.Bookkeeping, pkObjectHeader, psUsed);
            else
                entries_.Mark(p, t.Content, t.Kind, t.Status);
        }
    }

private:
    struct TTexts {
        uint32_t Content = 0, Bookkeeping = 0;
        uint8_t Kind = pkNone, Status = psEmpty;
    };
    uint32_t Add(std::string text, int table = -1) { return entries_.AddOwner(std::move(text), table); }
    uint32_t FreeBlocks() {
        if (!freeBlocks_) freeBlocks_ = Add("Free blocks");
        return freeBlocks_;
    }
    TPageData& entries_;
    bool headerOk_;
    const TOwnerText& ownerText_;
    const std::atomic<bool>* cancel_;
    const TMapProgress& progress_;
    std::size_t tables_;
    // One past the highest table index reported so far.
    int lastTable_ = 0;
    std::vector<TTexts> texts_;
    // Text indexes, 0 until the text is first needed.
    uint32_t freeBlocks_ = 0, directory_ = 0;
};

void TDBMap::Build() {
    // Cleared before the database is opened, so that an exception from opening leaves an empty map
    // and not the pages of an earlier build.
    entries_.Reset(0);
    pageSize_ = 4096;
    layout_ = TDBLayout::Legacy;
    // The database opened as the analysis opens it; only a bad header page
    // or a damaged root is taken differently: the map still shows what it can.
    own_.reset();
    own_ = std::make_unique<T1CDManager>(given_ ? given_ : OpenFileSource(fileName_), fileName_, TTableLogEvent{},
                                         TProgressEvent{});
    bool headerOk = false, rootOk = false;
    try {
        headerOk = own_->Open();
        // Reached only when Open did not throw, so a damaged root leaves rootOk false and Classify
        // gets no tables.
        rootOk = headerOk;
    } catch (const std::exception&) {
        headerOk = true; // Open returns false for a bad header and throws for the root only
    }
    Classify(own_->File(), headerOk, rootOk ? &own_->Tables() : nullptr);
}

void TDBMap::Build(const T1CDManager& manager) {
    own_.reset();
    // A manager without a root is treated like a bad header, because its page size and tables
    // cannot be relied on here.
    const bool opened = manager.Root() != nullptr;
    Classify(manager.File(), opened, opened ? &manager.Tables() : nullptr);
}

void TDBMap::Classify(const TDBFile& file, bool headerOk, const TV8TableList* tables) {
    entries_.Reset(0);
    pageSize_ = headerOk ? file.PageSize : 4096;
    layout_ = headerOk ? file.Layout : TDBLayout::Legacy;
    const uint64_t size = file.FileSize();
    // The division drops a partial last page: 10000 bytes in 4096-byte pages give 2 entries.
    entries_.Reset(static_cast<std::size_t>(size / pageSize_));

    const bool bad = !headerOk || size % pageSize_ != 0;
    // A header whose page count differs from the file's size does not stop the walk; it only makes
    // the header page show errors.
    const bool countMatches = headerOk && size / pageSize_ == file.PageCount;
    if (bad) {
        // For a file shorter than one page there are no entries, and Mark drops this call.
        entries_.Mark(0, entries_.AddOwner("Header"), pkNone, countMatches ? psUsed : psErrors);
        return;
    }
    // Without tables (a damaged root) the fixed pages and the free pages are still marked.
    TMarks marks(entries_, countMatches, ownerText_, cancel_, progress_, tables ? tables->Count() : 0);
    TPageSink* const sinks[] = {&marks};
    WalkPages(file, tables, sinks);
}

} // namespace morvane
