// The page map's build on a database image held in memory.
#include <memory>

#include "lowlevel/ByteSource.h"
#include "analysis/map/DBMap.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/Oracle.h"

namespace morvane::fuzz {

void FuzzDBMap(std::span<const uint8_t> data) {
    TDBMap map(std::make_shared<TMemorySource>(data), "fuzz.1CD");
    // The build absorbs every error after the header; nothing may escape.
    map.Build();
    const TPageData& entries = map.Entries();
    if (entries.size() != data.size() / map.PageSize()) Finding("page map size", std::to_string(entries.size()));
    std::size_t used = 0;
    for (std::size_t p = 0; p < entries.size(); ++p) {
        const TPageInfo info = entries[p];
        if (info.Kind > pkObjectHeader || info.Status > psErrors) Finding("page map entry", std::to_string(p));
        used += info.Status == psUsed;
        (void)StatusText(info.Status);
    }
    (void)used;
}

} // namespace morvane::fuzz
