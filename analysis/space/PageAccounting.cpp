/*
 * Records the first owner of each page in a bitmap and keeps what does not fit, repeated claims
 * and pages outside the range, as findings. Claims from a walk and from direct callers all go
 * through Take, which also builds the runs of pages that DoubleClaims later searches for first
 * owners. An owner has to be registered before its claims, or its pages are marked but credited to
 * nobody.
 */
#include "analysis/space/PageAccounting.h"

#include <algorithm>
#include <bit>

namespace morvane {

// The bitmap is rounded up to whole words: 65 pages take two. Slot 0 is filled here so that real
// owners start at 1 and 0 can mean "none".
TPageAccounting::TPageAccounting(uint32_t pages) : pages_(pages), claimed_((uint64_t(pages) + 63) / 64, 0) {
    owners_.emplace_back();
    names_.emplace_back();
}

uint32_t TPageAccounting::AddOwner(std::string name) {
    owners_.emplace_back();
    names_.resize(owners_.size());
    names_.back() = std::move(name);
    return static_cast<uint32_t>(owners_.size() - 1);
}

void TPageAccounting::Owner(uint32_t id, const TPageOwner& owner) {
    if (owners_.size() <= id) owners_.resize(id + 1);
    owners_[id].Owner = owner;
}

std::string TPageAccounting::NameOf(uint32_t owner) const {
    if (owner < names_.size() && !names_[owner].empty()) return names_[owner];
    return owner < owners_.size() ? owners_[owner].Owner.Name() : std::string();
}

void TPageAccounting::Take(uint32_t page, uint32_t owner, TPageRole role) {
    if (page >= pages_) {
        if (outside_.size() < kKeptFindings) outside_.push_back({page, owner});
        ++outsideCount_;
        return;
    }
    uint64_t& word = claimed_[page / 64];
    const uint64_t bit = uint64_t(1) << (page % 64);
    if (!(word & bit)) {
        word |= bit;
        if (owner < owners_.size())
            (role == TPageRole::Bookkeeping ? owners_[owner].Bookkeeping : owners_[owner].Content)++;
        // Only first claims reach the runs, so runs never overlap. Pages 5, 6, 7 and 9 from owner
        // 3 give two runs, {5, 3, 3} and {9, 1, 3}.
        if (!runs_.empty() && runs_.back().Owner == owner && runs_.back().First + runs_.back().Count == page)
            ++runs_.back().Count;
        else
            runs_.push_back({page, 1, owner});
        return;
    }
    // A page gets one entry however often it is claimed again; later claims only raise its count,
    // and Second stays the owner of the second claim.
    auto [it, added] = doubleAt_.emplace(page, doubles_.size());
    if (added)
        doubles_.push_back({page, owner, 2});
    else
        ++doubles_[it->second].Claims;
}

void TPageAccounting::Claim(uint32_t page, uint32_t owner) { Take(page, owner, TPageRole::Content); }

void TPageAccounting::Claim(std::span<const uint32_t> pages, uint32_t owner) {
    for (uint32_t p : pages) Take(p, owner, TPageRole::Content);
}

void TPageAccounting::Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages) {
    for (uint32_t p : pages) Take(p, owner, role);
}

uint64_t TPageAccounting::UnclaimedCount() const {
    uint64_t set = 0;
    for (uint64_t w : claimed_) set += std::popcount(w);
    // Bits past the last page are never set, since Take turns such pages away, so the difference
    // cannot go below zero.
    return pages_ - set;
}

std::vector<uint32_t> TPageAccounting::Unclaimed() const {
    std::vector<uint32_t> out;
    for (std::size_t w = 0; w < claimed_.size() && out.size() < kKeptFindings; ++w) {
        if (claimed_[w] == ~uint64_t(0)) continue;
        for (uint32_t b = 0; b < 64 && out.size() < kKeptFindings; ++b) {
            const uint64_t p = uint64_t(w) * 64 + b;
            if (p >= pages_) break;
            if (!(claimed_[w] >> b & 1)) out.push_back(static_cast<uint32_t>(p));
        }
    }
    return out;
}

std::vector<TDoubleClaim> TPageAccounting::DoubleClaims() const {
    const std::size_t n = std::min(doubles_.size(), kKeptFindings);
    // The first owner of a page is the first run in claim order that holds it.
    std::vector<uint32_t> first(n, 0);
    std::vector<std::pair<uint32_t, std::size_t>> byPage;
    for (std::size_t i = 0; i < n; ++i) byPage.emplace_back(doubles_[i].Page, i);
    std::sort(byPage.begin(), byPage.end());
    std::size_t left = n;
    for (const TRun& r : runs_) {
        if (left == 0) break;
        // Pairs sort by page first, so index 0 makes the search stop at the first listed page not
        // below the run's start.
        auto it = std::lower_bound(byPage.begin(), byPage.end(), std::make_pair(r.First, std::size_t(0)));
        for (; it != byPage.end() && it->first < uint64_t(r.First) + r.Count; ++it)
            if (first[it->second] == 0) {
                first[it->second] = r.Owner;
                --left;
            }
    }
    std::vector<TDoubleClaim> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({doubles_[i].Page, NameOf(first[i]), NameOf(doubles_[i].Second), doubles_[i].Claims});
    return out;
}

std::vector<TOutsideClaim> TPageAccounting::OutsideClaims() const {
    std::vector<TOutsideClaim> out;
    out.reserve(outside_.size());
    for (const TOutside& o : outside_) out.push_back({o.Page, NameOf(o.Owner)});
    return out;
}

} // namespace morvane
