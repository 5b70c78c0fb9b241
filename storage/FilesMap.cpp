#include "storage/FilesMap.h"

#include <algorithm>

#include "lowlevel/AsciiCase.h"

namespace morvane {

int CompareFolded(std::string_view a, std::string_view b) { return CompareIgnoreAsciiCase(a, b); }

TFilesMap::TFilesMap(std::vector<TFileInfo> files) : items_(std::move(files)) {
    // Stable, so equal names stay in the order they were listed.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TFileInfo& a, const TFileInfo& b) { return CompareFolded(a.Name, b.Name) < 0; });
}

const TFileInfo* TFilesMap::Find(std::string_view name) const {
    const auto after =
        std::upper_bound(items_.begin(), items_.end(), name,
                         [](std::string_view n, const TFileInfo& item) { return CompareFolded(n, item.Name) < 0; });
    // The bound lies just past the run of matching names, so the item before it is the last listed
    // match, if there is one.
    if (after == items_.begin()) return nullptr;
    const TFileInfo& last = *(after - 1);
    return CompareFolded(last.Name, name) == 0 ? &last : nullptr;
}

} // namespace morvane
