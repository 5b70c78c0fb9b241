/*
 * Keeps the page map as parallel arrays indexed by page, with owner texts stored once and named by
 * index.
 */
#include "analysis/map/PageData.h"

#include <algorithm>

namespace morvane {

void TPageData::Reset(std::size_t pages) {
    // Slot 0 stays the empty text, the owner of an unmarked page.
    owners_.assign(1, std::string());
    ownerTable_.assign(1, -1);
    // Release the old storage first so a rebuild never holds two copies.
    owner_ = {};
    kind_ = {};
    status_ = {};
    owner_.resize(pages, 0);
    kind_.resize(pages, pkNone);
    status_.resize(pages, psEmpty);
}

void TPageData::ClearPages() {
    // Owner texts are kept, so indexes already handed out remain valid.
    std::fill(owner_.begin(), owner_.end(), 0);
    std::fill(kind_.begin(), kind_.end(), pkNone);
    std::fill(status_.begin(), status_.end(), psEmpty);
}

uint32_t TPageData::AddOwner(std::string text, int table) {
    owners_.push_back(std::move(text));
    ownerTable_.push_back(table);
    return static_cast<uint32_t>(owners_.size() - 1);
}

bool TPageData::Mark(uint64_t page, uint32_t owner, uint8_t kind, uint8_t status) {
    // The owner is checked too, because operator[] later uses it as an index without a check.
    if (page >= size() || owner >= owners_.size()) return false;
    owner_[page] = owner;
    kind_[page] = kind;
    status_[page] = status;
    return true;
}

} // namespace morvane
