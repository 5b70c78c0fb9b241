#pragma once
// Who claims each page of the file. On a sound file the header page, page 1
// with its list pages and free pages, the root object and every table's
// objects claim every page exactly once; a page claimed twice or by nobody is
// the first sign of damage.
//
// Memory is bounded by the file, not by what its header says: one bit per
// page of the accounted range, a few words per owner, and for the pages the
// owners claim only runs of consecutive pages (one per run, to name the first
// owner of a page claimed twice). The lists of findings keep the first
// kKeptFindings entries and count the rest.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/space/PageWalk.h"

namespace morvane {

struct TDoubleClaim {
    uint32_t Page = 0;
    std::string First;   // owner that claimed it first
    std::string Second;  // the next owner
    uint32_t Claims = 2; // owners in all
};

struct TOutsideClaim {
    uint32_t Page = 0;
    std::string Owner;
};

// Pages an owner was given: first claims inside the accounted range only.
struct TOwnerPages {
    TPageOwner Owner;
    uint64_t Bookkeeping = 0;
    uint64_t Content = 0;
    uint64_t Pages() const { return Bookkeeping + Content; }
};

class TPageAccounting final : public TPageSink {
public:
    static constexpr std::size_t kKeptFindings = 1000;

    // Pages 0 .. pages-1 can be claimed.
    explicit TPageAccounting(uint32_t pages);

    // For callers without a walk: owner names appear in the messages; the
    // returned id goes to Claim.
    uint32_t AddOwner(std::string name);
    void Claim(uint32_t page, uint32_t owner);
    void Claim(std::span<const uint32_t> pages, uint32_t owner);

    // The walk's side.
    void Owner(uint32_t id, const TPageOwner& owner) override;
    void Claim(uint32_t owner, TPageRole role, std::span<const uint32_t> pages) override;

    uint32_t PageCount() const { return pages_; }
    // Pages no owner claimed: how many, and the first kKeptFindings ascending.
    uint64_t UnclaimedCount() const;
    std::vector<uint32_t> Unclaimed() const;
    // One entry per page claimed more than once, in the order found (the
    // first kKeptFindings), and how many there are.
    std::vector<TDoubleClaim> DoubleClaims() const;
    uint64_t DoubleClaimCount() const { return doubles_.size(); }
    std::vector<TOutsideClaim> OutsideClaims() const;
    uint64_t OutsideClaimCount() const { return outsideCount_; }
    // Per owner id (index 0 is no owner).
    const std::vector<TOwnerPages>& Owners() const { return owners_; }

private:
    struct TDouble {
        uint32_t Page, Second, Claims;
    };
    struct TRun {
        uint32_t First, Count, Owner;
    };
    struct TOutside {
        uint32_t Page, Owner;
    };
    void Take(uint32_t page, uint32_t owner, TPageRole role);
    std::string NameOf(uint32_t owner) const;

    uint32_t pages_ = 0;
    std::vector<uint64_t> claimed_; // one bit per page
    std::vector<TOwnerPages> owners_;
    std::vector<std::string> names_; // owners added by name
    std::vector<TRun> runs_;         // in claim order
    std::vector<TDouble> doubles_;
    std::unordered_map<uint32_t, std::size_t> doubleAt_; // page -> its entry in doubles_
    std::vector<TOutside> outside_;
    uint64_t outsideCount_ = 0;
};

} // namespace morvane
