#include "storage/NamedBlobIndex.h"

#include <algorithm>
#include <stdexcept>

namespace morvane {
namespace {

// std::string_view compares through char_traits<char>, which orders bytes as
// unsigned values: the byte order the list keeps.
bool NameLess(const TNamedBlob& a, std::string_view b) { return std::string_view(a.Name) < b; }

} // namespace

TNamedBlobIndex::TNamedBlobIndex(std::vector<TNamedBlob> rows) {
    // Sorted once, stable, then freed of repeated names keeping the last of
    // each run: the row read last.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TNamedBlob& a, const TNamedBlob& b) { return a.Name < b.Name; });
    items_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 1 < rows.size() && rows[i + 1].Name == rows[i].Name) continue;
        items_.push_back(std::move(rows[i]));
    }
}

int32_t TNamedBlobIndex::IndexOf(std::string_view name) const {
    const auto it = std::lower_bound(items_.begin(), items_.end(), name, NameLess);
    if (it == items_.end() || it->Name != name) return -1;
    return int32_t(it - items_.begin());
}

const TNamedBlob& TNamedBlobIndex::Item(std::size_t index) const {
    if (index >= items_.size()) throw std::out_of_range("TNamedBlobIndex: index out of range");
    return items_[index];
}

} // namespace morvane
