/*
 * Decodes strings and blob references out of a record's bytes and walks a table's live records.
 * The decoders take the whole record and find their field by its offset, stepping over the null
 * flag first. ForEachLiveRecord supplies such records, one slot after another, from the table's
 * data object.
 */
#include "tables/Records.h"

#include <algorithm>
#include <vector>

#include "lowlevel/Bytes.h"
#include "lowlevel/ObjectStream.h"
#include "lowlevel/DBException.h"
#include "tables/FieldDef.h"
#include "lowlevel/Utf16.h"
#include "tables/V8Table.h"

namespace morvane {

namespace {
// Bounds check of a field inside a record: a field that does not fit is read
// as empty rather than past the buffer.
bool Fits(std::size_t at, std::size_t n, std::size_t size) { return at <= size && n <= size - at; }
} // namespace

TDecodedString DecodeString(const TV8FieldDef& f, std::span<const uint8_t> r) {
    TDecodedString out;
    std::size_t p = static_cast<std::size_t>(std::max(f.Offset, 0));
    if (f.Nullable) {
        if (!Fits(p, 1, r.size())) return out;
        if (r[p] == 0) {
            out.IsNull = true;
            return out;
        }
        ++p;
    }
    if (!Fits(p, 2, r.size())) return out;
    const std::size_t count = Le16(&r[p]);
    p += 2;
    // The stored count is limited by the field's Length and by the bytes left: count 300 with
    // Length 50 and 40 bytes left reads 20 units.
    std::size_t k = std::min<std::size_t>(count, static_cast<std::size_t>(std::max(f.Length, 0)));
    k = std::min(k, (r.size() - p) / 2);
    out.Text = Utf16ToUtf8(&r[p], k);
    return out;
}

// NULL and a field that does not fit both come back as index 0, length 0.
TBlobRef DecodeBlobRef(const TV8FieldDef& f, std::span<const uint8_t> r) {
    TBlobRef out;
    std::size_t p = static_cast<std::size_t>(std::max(f.Offset, 0));
    if (f.Nullable) {
        if (!Fits(p, 1, r.size()) || r[p] == 0) return out;
        ++p;
    }
    if (!Fits(p, 8, r.size())) return out;
    out.Index = Le32(&r[p]);
    out.Length = Le32(&r[p + 4]);
    return out;
}

void ForEachLiveRecord(const TDBFile& file, const TV8Table& table,
                       const std::function<bool(std::span<const uint8_t>)>& visit) {
    if (table.DataPage == 0 && table.DataSize == 0) return;
    TObjectStream obj(file, table.DataPage);
    if (obj.Pages().empty()) return;
    const uint64_t RL = table.RecordLength;
    if (RL == 0) return;
    std::vector<uint8_t> rec(RL);
    for (uint64_t off = 0; off < table.DataSize; off += RL) {
        obj.Seek(off);
        obj.Read(rec);
        // RL is not zero here, so rec[0] exists. The visitor sees this one buffer, which the next
        // slot overwrites.
        if (rec[0] != 0) continue;
        if (!visit(rec)) return;
    }
}

} // namespace morvane
