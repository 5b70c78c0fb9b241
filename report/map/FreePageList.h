#pragma once
// Free-page bookkeeping on page 1, both layouts:
//
// Older layout:                       8.3.8 layout:
//   0   8  "1CDBOBV8"                   0   2  1C FF
//   8   4  count F                      2   2  0
//   12  4  change counter               4   4  count F
//   16  8  0                            8   4  change counter
//   24  4 x list pages, ending at 0     12  4 x list pages, ending at 0
//
// A list page holds up to P/4 free-page numbers from byte 0; only the first F
// in all are valid, the rest of a list page is stale. Page 1 looks like an
// object header in the older layout but is none: F counts page numbers and
// the list pages carry no count word.
//
// The map never keeps the free pages in a list of its own: they are handed
// out one list page at a time, so a file of many free pages costs the map no
// more than its entries.
#include <cstdint>
#include <functional>
#include <vector>

#include "DBFile.h"

namespace morvane {

struct TFreePageList {
    uint32_t Count = 0;                 // F
    std::vector<uint32_t> ListPages;    // in order
};

// Reads page 1; throws EDB8Exception for a short page or a wrong signature.
TFreePageList ReadFreePageList(const TDBFile& file);

// Calls fn with each valid entry of the list pages, in list order, until F
// entries were given or a list page cannot be read (EDB8Exception). Entries
// are passed as stored: a damaged one may lie outside the file.
void ForEachFreePage(const TDBFile& file, const TFreePageList& list, const std::function<void(uint32_t)>& fn);

} // namespace morvane
