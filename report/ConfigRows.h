#pragma once
// Rows of the configuration-style tables (CONFIG, PARAMS): a file name in
// "FILENAME" (NVC), its bytes as a blob in "BINARYDATA" (I) and, in current
// platform versions, a part number "PARTNO" (N): one file may be stored in
// several rows whose blobs join in part order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DataPage.h"
#include "Records.h"

namespace morvane {

class TDBFile;
class TV8Table;
class TV8FieldDef;

struct TConfigRow {
    std::string FileName;
    TBlobRef Blob;
    bool HasPart = false;
    int64_t PartNo = 0;
};

class TConfigTable {
public:
    // A table without the FILENAME or BINARYDATA field has no rows.
    TConfigTable(const TDBFile& file, const TV8Table& table);

    bool Usable() const { return fileName_ && binaryData_; }
    // The live rows in slot order. Reads the record data on first use.
    const std::vector<TConfigRow>& Rows();

    // Index of the first live row whose name matches (ASCII case ignored when
    // asked), or none.
    std::optional<std::size_t> FindFirst(std::string_view name, bool ignoreCase);
    // The stored bytes (not unpacked) of the file whose first row is rows[i]:
    // that row's blob, or, when the file is split into parts, every part's
    // blob joined in part order. None when the blob object has no pages.
    std::optional<std::vector<uint8_t>> ReadFileBytes(std::size_t i, bool ignoreCase);
    std::optional<std::vector<uint8_t>> ReadBlobBytes(const TBlobRef& ref) const;
    // Opens the blob object now (it is otherwise opened on first use).
    void OpenBlobObject() const;

private:
    const TDBFile& file_;
    const TV8Table& table_;
    const TV8FieldDef* fileName_ = nullptr;
    const TV8FieldDef* binaryData_ = nullptr;
    const TV8FieldDef* partNo_ = nullptr;
    std::optional<std::vector<TConfigRow>> rows_;
    // The blob object, opened once for all the files read from it.
    mutable std::unique_ptr<TDBFileDataPage> blob_;
};

// Value of an "N" field: packed decimal digits after a sign nibble (1 for
// non-negative), precision ignored.
int64_t DecodeNumeric(const TV8FieldDef& field, std::span<const uint8_t> record);

} // namespace morvane
