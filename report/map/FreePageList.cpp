/*
 * Decodes the free-page bookkeeping in two steps: one read of page 1 gives the count and the list
 * page numbers, then a walk over those pages hands each stored number to a callback. The count
 * from the first step tells the second where the valid entries end.
 */
#include "FreePageList.h"

#include <algorithm>
#include <cstring>

#include "Bytes.h"
#include "DBException.h"

namespace morvane {

TFreePageList ReadFreePageList(const TDBFile& file) {
    std::vector<uint8_t> page(file.PageSize);
    file.ReadExact(file.PageOffset(1), page);
    const bool v838 = file.Layout == TDBLayout::V838;
    const bool signatureOk = v838 ? (page[0] == 0x1C && page[1] == 0xFF) : std::memcmp(page.data(), "1CDBOBV8", 8) == 0;
    if (!signatureOk) throw EDB8Exception(kMsgBadSignature);
    TFreePageList list;
    list.Count = Le32(&page[v838 ? 4 : 8]);
    for (std::size_t at = v838 ? 12 : 24; at + 4 <= page.size(); at += 4) {
        const uint32_t p = Le32(&page[at]);
        if (p == 0) break;
        list.ListPages.push_back(p);
    }
    return list;
}

void ForEachFreePage(const TDBFile& file, const TFreePageList& list, const std::function<void(uint32_t)>& fn) {
    uint32_t remaining = list.Count;
    const uint32_t perPage = file.PageSize / 4;
    std::vector<uint8_t> entries;
    for (uint32_t q : list.ListPages) {
        if (remaining == 0) break;
        // With 4096-byte pages and a count of 1500, the first list page gives 1024 entries and the
        // second 476, so its stale tail is not read.
        const uint32_t take = std::min(remaining, perPage);
        remaining -= take;
        entries.resize(std::size_t(take) * 4);
        file.ReadExact(file.PageOffset(q), entries);
        for (uint32_t k = 0; k < take; ++k) fn(Le32(&entries[std::size_t(k) * 4]));
    }
}

} // namespace morvane
