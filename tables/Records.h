#pragma once
// Records of a table and the two field kinds the system tables need.
//
// "NVC" field: [null flag when nullable] count (2 bytes) then Length UTF-16LE
// code units, of which the first count are the value.
// Blob reference ("I"): [null flag] first chunk index (4), length (4).
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace morvane {

class TDBFile;
class TV8Table;
class TV8FieldDef;

struct TDecodedString {
    bool IsNull = false;
    std::string Text; // UTF-8
};

struct TBlobRef {
    uint32_t Index = 0;
    uint32_t Length = 0;
};

TDecodedString DecodeString(const TV8FieldDef& field, std::span<const uint8_t> record);
TBlobRef DecodeBlobRef(const TV8FieldDef& field, std::span<const uint8_t> record);

// Walks the live records (state byte 0) of a table in slot order; the visitor
// returns false to stop. Each record is read afresh at its slot offset, so a
// visitor may read other objects (blobs) in between. A partial last slot
// fails with the offset message.
void ForEachLiveRecord(const TDBFile& file, const TV8Table& table,
                       const std::function<bool(std::span<const uint8_t>)>& visit);

} // namespace morvane
