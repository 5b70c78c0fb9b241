#pragma once
// Configuration files stored one per row of the table CONFIG: each object's
// file is the row named by its GUID, raw-deflate packed.
#include <memory>
#include <unordered_map>

#include "ConfigFileSource.h"
#include "ConfigRows.h"
#include "V8FilesCash.h"

namespace morvane {

class TTableStorageReader final : public IConfigFileSource {
public:
    // The rows are listed once here; names are matched case-sensitively.
    TTableStorageReader(const TDBFile& file, const TV8Table& configTable);
    // The unpacked bytes of the named row; none for no row or an empty blob.
    // Safe to call from several threads at once.
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) override;

private:
    TConfigTable table_;
    TCashList cash_;  // name -> blob of its last row
    // Files stored in several rows (distinct part numbers) -> their first row.
    std::unordered_map<std::string, std::size_t> multiPart_;
};

} // namespace morvane
