#include "tablerows/TableStorageReader.h"

#include "storage/Inflate.h"
#include "tables/V8Table.h"

namespace morvane {
namespace {

// Of several rows with one name the last one read wins.
TNamedBlobIndex IndexRows(const TConfigTable& table) {
    std::vector<TNamedBlob> items;
    items.reserve(table.Rows().size());
    for (const TConfigRow& row : table.Rows())
        items.push_back(TNamedBlob{row.Blob.Index, row.Blob.Length, row.FileName});
    return TNamedBlobIndex(std::move(items));
}

std::unordered_map<std::string, std::size_t> MultiPartFiles(const TConfigTable& table) {
    const auto& rows = table.Rows();
    std::unordered_map<std::string, std::size_t> multiPart;
    std::unordered_map<std::string, std::pair<std::size_t, int64_t>> seen; // name -> first row, its part
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto [it, added] = seen.emplace(rows[i].FileName, std::make_pair(i, rows[i].PartNo));
        if (!added && rows[i].HasPart && rows[i].PartNo != it->second.second)
            multiPart.emplace(rows[i].FileName, it->second.first);
    }
    return multiPart;
}

std::optional<TConfigBlobs> OpenBlobs(const TDBFile& file, const TV8Table& table) {
    if (table.BlobPage == 0) return std::nullopt;
    return std::optional<TConfigBlobs>(std::in_place, file, table);
}

} // namespace

TTableStorageReader::TTableStorageReader(const TDBFile& file, const TV8Table& configTable)
    : file_(file), configTable_(configTable), table_(file, configTable), cash_(IndexRows(table_)),
      multiPart_(MultiPartFiles(table_)), blobs_(OpenBlobs(file, configTable)) {}

std::optional<std::vector<uint8_t>> TTableStorageReader::ReadFile(std::string_view name) {
    const int32_t at = cash_.IndexOf(name);
    if (at < 0) return std::nullopt;
    const TNamedBlob& item = cash_.Item(static_cast<std::size_t>(at));
    if (item.BlobLength == 0) return std::nullopt;
    // A table without a blob object fails here as the opening of one does.
    std::optional<TConfigBlobs> opened;
    const TConfigBlobs& blobs = blobs_ ? *blobs_ : opened.emplace(file_, configTable_);
    auto multi = multiPart_.find(item.Name);
    std::optional<std::vector<uint8_t>> stored = multi != multiPart_.end()
                                                     ? blobs.ReadFileBytes(table_, multi->second, false)
                                                     : blobs.ReadBlobBytes({item.BlobIndex, item.BlobLength});
    if (!stored) return std::vector<uint8_t>{}; // a blob object without pages
    return InflateRaw(*stored);
}

} // namespace morvane
