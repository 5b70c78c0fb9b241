/*
 * Works out an owner, a kind and a status for the pages of a database file. Build opens the file,
 * reads its header, then tries the root object and the table list; WalkPages reports owners and
 * their pages to TMarks, which writes them into entries_. An owner has to be announced before its
 * pages are claimed. A damaged root still leaves a partial map, while a bad header or file size
 * ends with page 0 marked alone.
 */
#include "DBMap.h"

#include <cstring>

#include "DBException.h"
#include "DataPage.h"
#include "PageWalk.h"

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
class TDBMap::TMarks final : public TPageSink {
public:
    TMarks(TPageData& entries, bool headerOk, const TOwnerText& ownerText)
        : entries_(entries), headerOk_(headerOk), ownerText_(ownerText) {}

    void Owner(uint32_t id, const TPageOwner& o) override {
        // Ids may arrive with gaps: id 3 as the first one makes four slots, the skipped ones
        // holding defaults. The reference below stays valid because Add changes entries_, not
        // texts_.
        if (texts_.size() <= id) texts_.resize(id + 1);
        TTexts& t = texts_[id];
        switch (o.Kind) {
        // A zero in the second field means no separate bookkeeping text; Claim then uses the
        // content text for either role.
        case TOwnerKind::FileHeader: t = {Add("Header"), 0, pkNone, headerOk_ ? psUsed : psErrors}; return;
        case TOwnerKind::FreeObject:
        case TOwnerKind::FreeList: t = {FreeBlocks(), 0, pkService, psUsed}; return;
        case TOwnerKind::FreePages: t = {Add("Свободная страница"), 0, pkNone, psEmpty}; return;
        case TOwnerKind::Root:
            if (!directory_) directory_ = Add("Directory");
            t = {directory_, 0, pkService, psUsed};
            return;
        case TOwnerKind::Table: break;
        }
        const std::string what = o.Object == TObjectKind::Description ? o.TableName
                                                                       : o.TableName + " " + ObjectKindWord(o.Object);
        // Bookkeeping pages say whose they are: the table, and what owns it.
        std::string bookkeeping = what + ": заголовок или таблица размещения объекта";
        if (ownerText_) {
            const std::string owner = ownerText_(o.TableName);
            if (!owner.empty()) bookkeeping += " (" + owner + ")";
        }
        // Descriptions, and whatever is not data, index or blob, count as service pages.
        const uint8_t kind = o.Object == TObjectKind::Data    ? pkData
                             : o.Object == TObjectKind::Index ? pkIndex
                             : o.Object == TObjectKind::Blob  ? pkBlob
                                                              : pkService;
        t = {Add(what), Add(std::move(bookkeeping)), kind, psUsed};
    }

    void Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages) override {
        if (owner >= texts_.size()) return;
        const TTexts& t = texts_[owner];
        const bool bookkeeping = role == TPageRole::Bookkeeping && t.Bookkeeping != 0;
        for (uint32_t p : pages) {
            if (p >= entries_.size()) continue;  // a damaged page number
            // Owner index 0 means unclaimed. A page claimed for data and then for an index keeps
            // the data owner and kind, with only its status turned to psErrors; a page listed
            // twice in one claim ends the same way.
            if (entries_.OwnerOf(p) != 0) {
                // Claimed before: the first owner keeps it, the page is marked as damage.
                entries_.Mark(p, entries_.OwnerOf(p), entries_.KindOf(p), psErrors);
                continue;
            }
            if (bookkeeping) entries_.Mark(p, t.Bookkeeping, pkObjectHeader, psUsed);
            else entries_.Mark(p, t.Content, t.Kind, t.Status);
        }
    }

private:
    struct TTexts {
        uint32_t Content = 0, Bookkeeping = 0;
        uint8_t Kind = pkNone, Status = psEmpty;
    };
    uint32_t Add(std::string text) { return entries_.AddOwner(std::move(text)); }
    uint32_t FreeBlocks() {
        if (!freeBlocks_) freeBlocks_ = Add("Free blocks");
        return freeBlocks_;
    }
    TPageData& entries_;
    bool headerOk_;
    const TOwnerText& ownerText_;
    std::vector<TTexts> texts_;
    uint32_t freeBlocks_ = 0, directory_ = 0;
};

void TDBMap::Build() {
    // Dropped in reverse order of creation, since the table list is built on the root and the
    // file, and the header on the file.
    tables_.reset();
    root_.reset();
    header_.reset();
    file_.reset();
    entries_.Reset(0);
    // These defaults stay in force when the header cannot be read, so the division below still has
    // a page size.
    pageSize_ = 4096;
    layout_ = TDBLayout::Legacy;

    file_ = std::make_unique<TDBFile>(given_ ? given_ : OpenFileSource(fileName_));
    header_ = std::make_unique<TDBFileHeader>(*file_);
    const bool headerOk = header_->ReadHeader();
    if (headerOk) {
        pageSize_ = header_->PageSize;
        layout_ = header_->Layout;
    }
    const uint64_t size = file_->FileSize();
    // A partial last page gets no entry: 10000 bytes at 4096 give 2 entries, and the remaining
    // 1808 bytes make the file count as bad below.
    entries_.Reset(static_cast<std::size_t>(size / pageSize_));

    const bool bad = !headerOk || size % pageSize_ != 0;
    const bool countMatches = headerOk && size / pageSize_ == header_->PageCount;
    if (bad) {
        entries_.Mark(0, entries_.AddOwner("Header"), pkNone, countMatches ? psUsed : psErrors);
        return;
    }
    try {
        // The root object, checked as the database manager checks it.
        const uint64_t at = SeekPage(*file_, 2, kMsgBadOffset);
        uint8_t sig[8];
        // V838 is recognised by two bytes, the other layouts by eight. Only the bytes read are
        // compared, as the rest of sig is uninitialised.
        const std::size_t need = layout_ == TDBLayout::V838 ? 2 : 8;
        if (file_->ReadAt(at, std::span<uint8_t>(sig, need)) != need) throw EDB8Exception(kMsgShortRead);
        if (layout_ == TDBLayout::V838 ? (sig[0] != 0x1C || sig[1] != 0xFD) : std::memcmp(sig, "1CDBOBV8", 8) != 0)
            throw EDB8Exception(kMsgBadSignature);
        root_ = OpenRoot(*file_);
        tables_ = std::make_unique<TV8TableList>(*file_, *root_, false, root_->TablePages(), TProgressEvent{},
                                                 TTableLogEvent{});
    } catch (const std::exception&) {
        // A damaged root: the fixed pages and the free pages are still marked.
        tables_.reset();
        // With root_ empty, the walk below is given no table list.
        root_.reset();
    }
    // The header did read if control gets here, so its page shows errors only when its page count
    // differs from the file's, say 101 against 100; the walk goes on regardless.
    TMarks marks(entries_, countMatches, ownerText_);
    TPageSink* const sinks[] = {&marks};
    WalkPages(*file_, root_ ? tables_.get() : nullptr, sinks);
}

} // namespace morvane
