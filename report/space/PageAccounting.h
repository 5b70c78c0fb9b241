#pragma once
// Who claims each page of the file. On a sound file the header page, page 1
// with its list pages and free pages, the root object and every table's
// objects claim every page exactly once; a page claimed twice or by nobody is
// the first sign of damage.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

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

class TPageAccounting {
public:
    // Pages 0 .. pages-1 can be claimed.
    explicit TPageAccounting(uint32_t pages);

    // Owner names appear in the messages; the returned id goes to Claim.
    uint32_t AddOwner(std::string name);
    void Claim(uint32_t page, uint32_t owner);
    void Claim(std::span<const uint32_t> pages, uint32_t owner);

    uint32_t PageCount() const { return static_cast<uint32_t>(owner_.size()); }
    // Pages no owner claimed, ascending.
    std::vector<uint32_t> Unclaimed() const;
    // One entry per page claimed more than once, in the order found.
    const std::vector<TDoubleClaim>& DoubleClaims() const { return doubles_; }
    const std::vector<TOutsideClaim>& OutsideClaims() const { return outside_; }

private:
    std::vector<uint32_t> owner_;  // per page: owner id, 0 = none yet
    std::vector<std::string> names_;
    std::vector<TDoubleClaim> doubles_;
    std::unordered_map<uint32_t, std::size_t> doubleAt_;  // page -> its entry in doubles_
    std::vector<TOutsideClaim> outside_;
};

} // namespace morvane
