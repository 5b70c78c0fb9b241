#include "DBMap.h"

#include <cstring>

#include "DBException.h"
#include "DataPage.h"
#include "FreePageList.h"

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

void TDBMap::Build() {
    tables_.reset();
    root_.reset();
    header_.reset();
    file_.reset();
    entries_.Reset(0);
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
    entries_.Reset(static_cast<std::size_t>(size / pageSize_));

    const bool bad = !headerOk || size % pageSize_ != 0;
    const bool countMatches = headerOk && size / pageSize_ == header_->PageCount;
    entries_.Mark(0, entries_.AddOwner("Header"), pkNone, countMatches ? psUsed : psErrors);
    if (bad) return;

    const uint32_t freeBlocks = entries_.AddOwner("Free blocks");
    entries_.Mark(1, freeBlocks, pkService, psUsed);

    try {
        // The root object, checked as the database manager checks it.
        const uint64_t at = SeekPage(*file_, 2, kMsgBadOffset);
        uint8_t sig[8];
        const std::size_t need = layout_ == TDBLayout::V838 ? 2 : 8;
        if (file_->ReadAt(at, std::span<uint8_t>(sig, need)) != need) throw EDB8Exception(kMsgShortRead);
        if (layout_ == TDBLayout::V838 ? (sig[0] != 0x1C || sig[1] != 0xFD) : std::memcmp(sig, "1CDBOBV8", 8) != 0)
            throw EDB8Exception(kMsgBadSignature);
        root_ = OpenRoot(*file_);
        tables_ = std::make_unique<TV8TableList>(*file_, *root_, false, root_->TablePages(), TProgressEvent{},
                                                 TTableLogEvent{});

        const uint32_t directory = entries_.AddOwner("Directory");
        entries_.Mark(2, directory, pkService, psUsed);
        MarkFreePages(freeBlocks);
        if (layout_ == TDBLayout::V838)
            for (uint32_t p : root_->OwnPages()) entries_.Mark(p, directory, pkService, psUsed);
        MarkTables();
    } catch (const std::exception&) {
        // The map keeps what was marked before the damage.
    }
}

void TDBMap::MarkFreePages(uint32_t bookkeeping) {
    try {
        const TFreePageList list = ReadFreePageList(*file_);
        // The list pages hold the list, as page 1 does; the pages they list
        // keep the colour of empty pages and say they are free.
        for (uint32_t p : list.ListPages) entries_.Mark(p, bookkeeping, pkService, psUsed);
        const uint32_t free = entries_.AddOwner("Свободная страница");
        ForEachFreePage(*file_, list, [&](uint32_t p) {
            if (p < entries_.size() && entries_.StatusOf(p) == psEmpty) entries_.Mark(p, free, pkNone, psEmpty);
        });
    } catch (const std::exception&) {
        // A damaged list leaves the free pages it could not name unmarked;
        // the tables are marked all the same.
    }
}

void TDBMap::MarkTables() {
    const TTableInfoArray& descriptions = root_->TablePages();
    for (std::size_t i = 0; i < tables_->Count(); ++i) {
        const TV8Table& t = (*tables_)[i];
        // 8.3.8 descriptions are chunk chains inside the root, not pages.
        if (layout_ == TDBLayout::Legacy && i < descriptions.size())
            entries_.Mark(descriptions[i], entries_.AddOwner(t.Name), pkService, psUsed);
        try {
            MarkObject(t.DataPage, entries_.AddOwner(t.Name + " данные"), pkData);
            MarkObject(t.IndexPage, entries_.AddOwner(t.Name + " индексы"), pkIndex);
            MarkObject(t.BlobPage, entries_.AddOwner(t.Name + " блобы"), pkBlob);
        } catch (const std::exception&) {
            // A damaged object: the rest of this table stays unmarked.
        }
    }
}

void TDBMap::MarkObject(uint32_t headerPage, uint32_t owner, uint8_t kind) {
    if (headerPage == 0) return;  // the table has no such object
    const TDBFileDataPage object(*file_, headerPage);
    for (uint32_t p : object.Pages()) entries_.Mark(p, owner, kind, psUsed);
}

} // namespace morvane
