#pragma once
// The free-page object on page 1, in both layouts. It looks like an object
// header page but is not one: its count word counts page numbers, and the
// pages it lists are plain arrays of free-page numbers with no count word.
//
// Older layout:                       8.3.8 layout:
//   0   8  "1CDBOBV8"                   0   2  1C FF
//   8   4  count F                      2   2  0
//   12  4  change counter               4   4  count F
//   16  8  0                            8   4  change counter
//   24  4 x list pages, ending at 0     12  4 x list pages, ending at 0
//
// Each list page holds up to P/4 page numbers from byte 0; the first F
// entries over all list pages, in order, are the free pages, and the rest of
// a list page is stale. The list pages themselves are free pages too.
#include <cstdint>
#include <string>
#include <vector>

#include "lowlevel/DBFile.h"

namespace morvane {

struct TFreePages {
    uint32_t Count = 0;              // F as stored
    std::vector<uint32_t> ListPages; // in order
    std::vector<uint32_t> FreePages; // the listed pages, in list order (list pages not included)
    // What did not check out: a bad signature, a page outside the file, a
    // page listed twice, a count the list pages cannot hold. Readable
    // entries are kept; the reading stops at the first list page it cannot use.
    std::vector<std::string> Problems;

    // Every free page: the list pages and the pages they list.
    uint64_t Total() const { return uint64_t(ListPages.size()) + FreePages.size(); }
};

// Reads page 1 and the valid part of its list pages; never throws for damage
// inside them (see Problems). A page 1 that cannot be read at all is a problem
// too, with nothing listed.
TFreePages ReadFreePages(const TDBFile& file);

} // namespace morvane
