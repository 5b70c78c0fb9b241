#pragma once
// Configuration files stored one per row of the table CONFIG: each object's
// file is the row named by its GUID, raw-deflate packed.
#include <optional>
#include <unordered_map>

#include "storage/ConfigFileSource.h"
#include "tablerows/ConfigRows.h"
#include "storage/NamedBlobIndex.h"

namespace morvane {

class TTableStorageReader final : public IConfigFileSource {
public:
    // The rows are listed and indexed and the blob object opened once here,
    // and only read after; names are matched case-sensitively.
    TTableStorageReader(const TDBFile& file, const TV8Table& configTable);
    // The unpacked bytes of the named row; none for no row or an empty blob.
    // Safe to call from several threads at once.
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) override;

private:
    const TDBFile& file_;
    const TV8Table& configTable_;
    const TConfigTable table_;
    const TNamedBlobIndex cash_; // name -> blob of its last row
    // Files stored in several rows (distinct part numbers) -> their first row.
    const std::unordered_map<std::string, std::size_t> multiPart_;
    // None for a table without a blob object.
    const std::optional<TConfigBlobs> blobs_;
};

} // namespace morvane
