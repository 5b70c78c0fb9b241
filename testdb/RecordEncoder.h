#pragma once
// Encoding of one record slot (internal to the writer).
#include "testdb/DbWriter.h"

#include <span>

namespace morvane::fixtures::detail {

bool IsBlobType(std::string_view type);

// Writes the slot for `r` into `slot` (record-length bytes, overwritten
// whole). `refs`, when not empty, holds per field the reference written for a
// BlobValue (the chunk the writer stored it at); otherwise index 0 is used.
void EncodeSlot(const TableLayout& t, std::span<const FieldPlacement> places, const RecordSlot& r, uint32_t nextFree,
                std::span<const BlobRefValue> refs, std::span<uint8_t> slot);

// Writes a state byte 1 and the next-free link: a deleted slot or slot 0.
void EncodeFreeSlot(uint32_t nextFree, std::span<uint8_t> slot);

} // namespace morvane::fixtures::detail
