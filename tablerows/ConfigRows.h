#pragma once
// Rows of the configuration-style tables (CONFIG, PARAMS): a file name in
// "FILENAME" (NVC), its bytes as a blob in "BINARYDATA" (I) and, in current
// platform versions, a part number "PARTNO" (N): one file may be stored in
// several rows whose blobs join in part order.
//
// Both types here are built whole when they are made and then only read, so
// that several threads may share them. A caller that needs the rows or the
// blob object only sometimes makes them when it does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lowlevel/ObjectStream.h"
#include "tables/Records.h"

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
    // Reads the live rows now. A table without the FILENAME or BINARYDATA
    // field, or without a record data object, has no rows.
    TConfigTable(const TDBFile& file, const TV8Table& table);

    // Whether the table has the FILENAME and BINARYDATA fields.
    static bool Usable(const TV8Table& table);
    bool Usable() const { return fileName_ && binaryData_; }
    // The live rows in slot order.
    const std::vector<TConfigRow>& Rows() const { return rows_; }

    // Index of the first live row whose name matches (ASCII case ignored when
    // asked), or none.
    std::optional<std::size_t> FindFirst(std::string_view name, bool ignoreCase) const;

private:
    const TV8FieldDef* fileName_ = nullptr;
    const TV8FieldDef* binaryData_ = nullptr;
    const TV8FieldDef* partNo_ = nullptr;
    std::vector<TConfigRow> rows_;
};

// The blob object of a configuration-style table, opened once (header and
// page list read when it is made) for all the files read from it.
class TConfigBlobs {
public:
    // Throws EDB8Exception when the blob object does not open (also for a
    // table without one).
    TConfigBlobs(const TDBFile& file, const TV8Table& table);

    // The stored bytes (not unpacked) of the file whose first row is
    // rows.Rows()[i]: that row's blob, or, when the file is split into parts,
    // every part's blob joined in part order. None when the blob object has
    // no pages.
    std::optional<std::vector<uint8_t>> ReadFileBytes(const TConfigTable& rows, std::size_t i, bool ignoreCase) const;
    std::optional<std::vector<uint8_t>> ReadBlobBytes(const TBlobRef& ref) const;

private:
    TObjectStream blob_;
};

// Value of an "N" field: the first nibble is the sign (0 negative, 1 not),
// then the declared length's decimal digits, one per nibble, high first; a
// negative number is stored as its magnitude. The precision (digits after
// the point) is ignored: 12.50 in a field of precision 2 reads 1250. 0 for a
// null value or a record too short for the field.
int64_t DecodeNumeric(const TV8FieldDef& field, std::span<const uint8_t> record);

} // namespace morvane
