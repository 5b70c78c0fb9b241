#pragma once
// A short text that tells a record apart, from its own standard fields:
// code, description, number, date, period, or the file name of a row of
// the platform's file tables (those the table has), joined by ", ". Field values:
//   NVC  [null] count (2) + UTF-16LE units;  NC  fixed UTF-16LE units
//   N    packed decimal: a sign nibble (1 for >= 0, 0 for < 0), then Length
//        digits, of which the last Precision are decimals
//   DT   7 bytes of packed decimal digits YYYYMMDDhhmmss;  D the same, 4 bytes used
// A value that does not decode is left out.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace morvane {

class TV8FieldDef;
class TV8FieldDefList;

std::string RecordPresentation(const TV8FieldDefList& fields, std::span<const uint8_t> record);

// Text of one field value, or none for NULL and what does not decode.
std::optional<std::string> DecodeFieldText(const TV8FieldDef& field, std::span<const uint8_t> record);

} // namespace morvane
