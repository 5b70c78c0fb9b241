#include "PageAccounting.h"

namespace morvane {

TPageAccounting::TPageAccounting(uint32_t pages) : owner_(pages, 0) { names_.emplace_back(); }

uint32_t TPageAccounting::AddOwner(std::string name) {
    names_.push_back(std::move(name));
    return static_cast<uint32_t>(names_.size() - 1);
}

void TPageAccounting::Claim(uint32_t page, uint32_t owner) {
    if (page >= owner_.size()) {
        outside_.push_back({page, names_[owner]});
        return;
    }
    uint32_t& held = owner_[page];
    if (held == 0) {
        held = owner;
        return;
    }
    auto [it, added] = doubleAt_.emplace(page, doubles_.size());
    if (added) doubles_.push_back({page, names_[held], names_[owner], 2});
    else ++doubles_[it->second].Claims;
}

void TPageAccounting::Claim(std::span<const uint32_t> pages, uint32_t owner) {
    for (uint32_t p : pages) Claim(p, owner);
}

std::vector<uint32_t> TPageAccounting::Unclaimed() const {
    std::vector<uint32_t> out;
    for (std::size_t p = 0; p < owner_.size(); ++p)
        if (owner_[p] == 0) out.push_back(static_cast<uint32_t>(p));
    return out;
}

} // namespace morvane
