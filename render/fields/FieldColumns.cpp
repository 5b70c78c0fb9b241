#include "render/fields/FieldColumns.h"

#include <cmath>

#include "analysis/fields/FieldTypes.h"
#include "analysis/FormatNumber.h"

namespace morvane {

namespace {
constexpr TFieldColumnInfo kFieldColumns[FieldColumnCount] = {
    {"Поле", false, 110},          {"Реквизит", false, 150}, {"Тип", false, 170},  {"Длина", true, 50},
    {"Байт в записи", true, 90},   {"В записях", true, 90},  {"Блобов", true, 60}, {"Байт блобов", true, 90},
    {"Блобы на диске", true, 110}, {"Повреждено", true, 90}, {"Доля", true, 60},
};
constexpr TFieldColumnInfo kTopColumns[TopColumnCount] = {
    {"Слот", true, 50},
    {"Байт блобов", true, 85},
    {"Представление", false, 260},
};
constexpr TFieldColumnInfo kNone = {"", false, 0};
} // namespace

const TFieldColumnInfo& FieldColumnInfo(int c) { return c >= 0 && c < FieldColumnCount ? kFieldColumns[c] : kNone; }
const TFieldColumnInfo& TopColumnInfo(int c) { return c >= 0 && c < TopColumnCount ? kTopColumns[c] : kNone; }

uint64_t FieldColumnValue(const TFieldRow& r, int c) {
    switch (c) {
    case fcLength: return TypeHasLength(r.Type) ? static_cast<uint64_t>(std::max(r.Length, 0)) : 0;
    case fcSize: return r.SizeInRecord;
    case fcRecordBytes: return r.RecordBytes;
    case fcBlobs: return r.Blob.Blobs;
    case fcBlobBytes: return r.Blob.Bytes;
    case fcBlobDisk: return r.Blob.DiskBytes;
    case fcDamaged: return r.Blob.Damaged + r.Blob.Capped;
    case fcShare: return static_cast<uint64_t>(std::llround(r.Share * 1e6));
    default: return 0;
    }
}

std::string FieldCellText(const TFieldRow& r, int c, bool separate) {
    switch (c) {
    case fcName: return r.Name;
    case fcAttribute: return r.Attribute;
    case fcType: return r.Hidden ? std::string() : FieldTypeName(r.Type, r.Length, r.Precision, r.Name);
    case fcLength:
        // The type's name carries length and precision; dates, booleans
        // and blobs have no length of their own.
        if (r.Hidden || !TypeHasLength(r.Type)) return {};
        if (r.Precision > 0) return std::to_string(r.Length) + "," + std::to_string(r.Precision);
        return std::to_string(r.Length);
    case fcBlobs:
    case fcBlobBytes:
    case fcBlobDisk:
    case fcDamaged:
        // Only blob fields have blob figures; a dash would sort as text.
        if (!r.IsBlob) return {};
        return FormatNumber(FieldColumnValue(r, c), separate);
    case fcShare: return FormatSharePercent(r.Share);
    default: return FormatNumber(FieldColumnValue(r, c), separate);
    }
}

uint64_t TopColumnValue(const TTopRecord& r, int c) {
    switch (c) {
    case tcSlot: return r.Slot;
    case tcBlobBytes: return r.BlobBytes;
    default: return 0;
    }
}

std::string TopCellText(const TTopRecord& r, int c, bool separate) {
    if (c == tcPresentation) return r.Presentation;
    if (c == tcSlot) return std::to_string(r.Slot);
    return FormatNumber(TopColumnValue(r, c), separate);
}

} // namespace morvane
