#pragma once
// The whole file in parts whose bytes add up to its size exactly: what the
// tables hold, what their objects spend on bookkeeping and on the unused
// ends of their last pages, the root object, the header and free-page
// bookkeeping, free pages, pages nobody claims, pages past the header's count
// and a partial page at the end. A page claimed twice counts once, for its
// first owner (the accounting lists it as a problem).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/space/SpaceReport.h"

namespace morvane {

struct TBreakdownPart {
    std::string Name; // for display: its wording may change
    uint64_t Bytes = 0;
    // ASCII key of the part, fixed for good: saved reports and comparisons
    // match parts by it ("config_content", "free_pages", ...).
    std::string Id = {};
};

struct TFileBreakdown {
    uint64_t FileBytes = 0;
    std::vector<TBreakdownPart> Parts; // in a fixed order, zero parts included
    // Pages of the platform's own tables and of the configuration's, in bytes
    // (header, allocation and content pages).
    uint64_t PlatformDiskBytes = 0;
    uint64_t ConfigurationDiskBytes = 0;
    // Pages the header counts that the file does not hold.
    uint64_t MissingPages = 0;
    // Notes on the figures: a file shorter than its header says, pages
    // claimed twice.
    std::vector<std::string> Notes;

    uint64_t Sum() const;
};

// The id of a part by its display label as reports of format 1 (which had
// no ids) wrote it; empty for a label no part has.
std::string_view BreakdownPartId(std::string_view label);

// isPlatform(table index) tells the platform's tables from the configuration's.
TFileBreakdown MakeBreakdown(const TSpaceReport& space, const std::function<bool(std::size_t)>& isPlatform);

} // namespace morvane
