#pragma once
// Free-page bookkeeping of the 8.3.8 layout, page 1:
//   0   2     1C FF
//   2   2     0
//   4   4     count F of free-page numbers held in the list pages
//   8   4     change counter (not a page number)
//   12  4 x   free-list pages, ending at the first 0
// A list page holds up to P/4 free-page numbers; only the first F in all
// are valid, the rest of a list page is stale. The list pages themselves are
// free space too.
//
// The map reads only the list pages: the listed pages need no mark of their
// own (they stay empty), so a file of many free pages costs nothing extra.
#include <cstdint>
#include <vector>

#include "DBFile.h"

namespace morvane {

struct TFreePageList {
    uint32_t Count = 0;                 // F
    std::vector<uint32_t> ListPages;    // in order
};

// Reads page 1 of an 8.3.8 file; throws EDB8Exception for a short page or a
// wrong signature.
TFreePageList ReadFreePageList838(const TDBFile& file);

} // namespace morvane
