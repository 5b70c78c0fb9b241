#pragma once
// One table's fields as the reports show them: the figures of the scan
// (FieldFigures.h) joined with each field's attribute name, its share of the
// table's total and, as a line of its own, the record bytes no field owns
// (the 8-byte area of a table with record locks and no RV field, or the
// padding of a slot raised to the 5 bytes a free slot needs).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/FieldFigures.h"

namespace morvane {

class TAnalysis;
class TV8Table;

struct TFieldRow {
    std::string Name; // as the description writes it; empty for the hidden-bytes line
    std::string Attribute;
    std::string Type; // type code ("NVC", "I", ...)
    int32_t Length = 0;
    int32_t Precision = 0;
    bool Nullable = false;
    uint64_t SizeInRecord = 0; // null flag included
    uint64_t RecordBytes = 0;  // size in the record x live records
    bool IsBlob = false;
    TBlobFigures Blob;
    bool Hidden = false; // the hidden-bytes line
    // (RecordBytes + Blob.DiskBytes) / the table's total, in percent.
    double Share = 0;
    uint64_t Bytes() const { return RecordBytes + Blob.DiskBytes; }
};

struct TFieldReport {
    std::string Table;
    std::string Object;
    bool HasFigures = false; // the deleted-record scan ran over the table
    bool Complete = false;
    uint64_t LiveRecords = 0;
    uint64_t RecordLength = 0;
    uint64_t Total = 0; // data + indexes + blobs
    uint64_t HiddenBytes = 0;
    std::vector<TFieldRow> Fields; // in description order, then the hidden-bytes line when not 0
    std::vector<TTopRecord> Top;
    uint32_t TopLimit = 0;
    uint64_t DamagedRefs() const;
    uint64_t CappedRefs() const;
};

inline constexpr std::string_view kHiddenBytesCaption = "Служебные байты записи";

// Attribute names come from the analysis (AttributeName); without figures
// the report still lists the fields with their sizes.
TFieldReport MakeFieldReport(const TAnalysis& analysis, const TV8Table& table);

// The configuration object a file of the configuration table belongs to,
// by the GUID its name begins with ("<GUID>" or "<GUID>.<suffix>"), as the
// catalogue names it ("Конфигурация" for the configuration's own); empty
// when the name holds no known GUID.
std::string ConfigFileObject(const TAnalysis& analysis, std::string_view fileName);

// Share of part in whole, in percent (0 when whole is 0).
double SharePercent(uint64_t part, uint64_t whole);
// "12,3 %" with one decimal and the decimal comma of the program's other
// shares; "0 %" for none, "<0,1 %" for a share too small to show.
std::string FormatSharePercent(double percent);

} // namespace morvane
