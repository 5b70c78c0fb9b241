#pragma once
// The rows of the configuration table by FILENAME: where each row's blob
// lies. Names are compared byte by byte (case-sensitive, unsigned bytes, a
// prefix before the longer text). The table-mode reader builds it in one
// pass over the rows and then looks names up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct TCashItem {
    uint32_t BlobIndex = 0;  // first 256-byte chunk of the row's blob
    uint32_t BlobLength = 0; // the blob's length in bytes
    std::string Name;
};

class TCashList {
public:
    // Of several rows with one name, the last one added wins.
    void Add(uint32_t blobIndex, uint32_t blobLength, std::string name);
    // Index of the item with this name, or -1; logarithmic once sorted.
    int32_t IndexOf(std::string_view name) const;
    const TCashItem& Item(std::size_t index) const;
    std::size_t Count() const;
    void Clear();
    // Sorts now, so that later look-ups only read (safe from several threads).
    void Sort() const { Normalize(); }

private:
    // Adds append in O(1); the list is sorted and freed of repeated names
    // (keeping the latest) on the next look-up, so a build of n rows costs
    // n log n instead of n² insertions.
    void Normalize() const;

    mutable std::vector<TCashItem> items_;
    mutable bool sorted_ = true;
};

} // namespace morvane
