#include "TableStorageReader.h"

#include "Inflate.h"

namespace morvane {

TTableStorageReader::TTableStorageReader(const TDBFile& file, const TV8Table& configTable)
    : table_(file, configTable) {
    const auto& rows = table_.Rows();
    std::unordered_map<std::string, std::pair<std::size_t, int64_t>> seen; // name -> first row, its part
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Of several rows with one name the last one read wins.
        cash_.Add(rows[i].Blob.Index, rows[i].Blob.Length, rows[i].FileName);
        auto [it, added] = seen.emplace(rows[i].FileName, std::make_pair(i, rows[i].PartNo));
        if (!added && rows[i].HasPart && rows[i].PartNo != it->second.second)
            multiPart_.emplace(rows[i].FileName, it->second.first);
    }
    // Indexes built now: ReadFile may then be called from several threads.
    cash_.Sort();
    table_.OpenBlobObject();
}

std::optional<std::vector<uint8_t>> TTableStorageReader::ReadFile(std::string_view name) {
    const int32_t at = cash_.IndexOf(name);
    if (at < 0) return std::nullopt;
    const TCashItem& item = cash_.Item(static_cast<std::size_t>(at));
    if (item.BlobLength == 0) return std::nullopt;
    auto multi = multiPart_.find(item.Name);
    std::optional<std::vector<uint8_t>> stored = multi != multiPart_.end()
                                                     ? table_.ReadFileBytes(multi->second, false)
                                                     : table_.ReadBlobBytes({item.BlobIndex, item.BlobLength});
    if (!stored) return std::vector<uint8_t>{};  // a blob object without pages
    return InflateRaw(*stored);
}

} // namespace morvane
