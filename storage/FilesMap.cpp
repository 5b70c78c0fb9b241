#include "FilesMap.h"

#include <algorithm>

namespace morvane {
namespace {

uint8_t Fold(char c)
{
    const auto b = uint8_t(c);
    return (b >= 'a' && b <= 'z') ? uint8_t(b - 'a' + 'A') : b;
}

} // namespace

int CompareFolded(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t x = Fold(a[i]);
        const uint8_t y = Fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TFilesMap::TFilesMap(std::vector<TFileInfo> files) : items_(std::move(files))
{
    // Stable, so equal names stay in the order they were listed.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TFileInfo& a, const TFileInfo& b) { return CompareFolded(a.Name, b.Name) < 0; });
}

const TFileInfo* TFilesMap::Find(std::string_view name) const
{
    const auto after = std::upper_bound(items_.begin(), items_.end(), name,
        [](std::string_view n, const TFileInfo& item) { return CompareFolded(n, item.Name) < 0; });
    if (after == items_.begin())
        return nullptr;
    const TFileInfo& last = *(after - 1);
    return CompareFolded(last.Name, name) == 0 ? &last : nullptr;
}

} // namespace morvane
