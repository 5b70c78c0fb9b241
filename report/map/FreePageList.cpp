#include "FreePageList.h"

#include "Bytes.h"
#include "DBException.h"

namespace morvane {

TFreePageList ReadFreePageList838(const TDBFile& file) {
    std::vector<uint8_t> page(file.PageSize);
    file.ReadExact(file.PageOffset(1), page);
    if (page[0] != 0x1C || page[1] != 0xFF) throw EDB8Exception(kMsgBadSignature);
    TFreePageList list;
    list.Count = Le32(&page[4]);
    for (std::size_t at = 12; at + 4 <= page.size(); at += 4) {
        const uint32_t p = Le32(&page[at]);
        if (p == 0) break;
        list.ListPages.push_back(p);
    }
    return list;
}

} // namespace morvane
