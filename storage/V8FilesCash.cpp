/*
 * Keeps table rows in a vector that is sorted lazily. An add appends or overwrites and may clear
 * the sorted flag; look-ups, counts and indexed access normalize first, even though they are
 * const. An index therefore holds only until an add breaks the order.
 */
#include "V8FilesCash.h"

#include <algorithm>
#include <stdexcept>

namespace morvane {
namespace {

// std::string_view compares through char_traits<char>, which orders bytes as
// unsigned values: the byte order the list keeps.
bool NameLess(const TCashItem& a, std::string_view b) { return std::string_view(a.Name) < b; }

} // namespace

void TCashList::Add(uint32_t blobIndex, uint32_t blobLength, std::string name)
{
    if (sorted_) {
        const auto it = std::lower_bound(items_.begin(), items_.end(), std::string_view(name), NameLess);
        // Overwriting in place keeps the list sorted and free of repeats.
        if (it != items_.end() && it->Name == name) {
            it->BlobIndex = blobIndex;
            it->BlobLength = blobLength;
            return;
        }
        // A name above all others belongs at the end, so rows arriving in order never need a sort.
        if (it != items_.end())
            sorted_ = false;
    }
    items_.push_back(TCashItem{blobIndex, blobLength, std::move(name)});
}

void TCashList::Normalize() const
{
    if (sorted_)
        return;
    // Stability leaves equal names in the order added, which the pass below needs to find the
    // latest.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TCashItem& a, const TCashItem& b) { return a.Name < b.Name; });
    // Keep the last of each run of equal names: the row read last.
    std::vector<TCashItem> kept;
    kept.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Looks ahead, not back, because the items behind may have been moved from.
        if (i + 1 < items_.size() && items_[i + 1].Name == items_[i].Name)
            continue;
        kept.push_back(std::move(items_[i]));
    }
    items_ = std::move(kept);
    sorted_ = true;
}

int32_t TCashList::IndexOf(std::string_view name) const
{
    Normalize();
    const auto it = std::lower_bound(items_.begin(), items_.end(), name, NameLess);
    if (it == items_.end() || it->Name != name)
        return -1;
    return int32_t(it - items_.begin());
}

const TCashItem& TCashList::Item(std::size_t index) const
{
    Normalize();
    if (index >= items_.size())
        throw std::out_of_range("TCashList: index out of range");
    return items_[index];
}

std::size_t TCashList::Count() const
{
    Normalize();
    return items_.size();
}

void TCashList::Clear()
{
    items_.clear();
    sorted_ = true;
}

} // namespace morvane
