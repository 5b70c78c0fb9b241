#pragma once
// The rows of the configuration table by FILENAME: where each row's blob
// lies. Names are compared byte by byte (case-sensitive, unsigned bytes, a
// prefix before the longer text). The table-mode reader builds it from all
// the rows at once and then only looks names up, from several threads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct TNamedBlob {
    uint32_t BlobIndex = 0;  // first 256-byte chunk of the row's blob
    uint32_t BlobLength = 0; // the blob's length in bytes
    std::string Name;
};

class TNamedBlobIndex {
public:
    TNamedBlobIndex() = default;
    // Sorts the rows by name; of several rows with one name, the last one in
    // rows wins.
    explicit TNamedBlobIndex(std::vector<TNamedBlob> rows);

    // Index of the item with this name, or -1; logarithmic.
    int32_t IndexOf(std::string_view name) const;
    const TNamedBlob& Item(std::size_t index) const;
    std::size_t Count() const { return items_.size(); }

private:
    std::vector<TNamedBlob> items_;
};

} // namespace morvane
