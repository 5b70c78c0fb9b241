// Record slots: byte 0 state (0 live, 1 free), free slots carry the uint32
// index of the next free slot in bytes 1..4; live slots carry the fields at
// their offsets, each nullable field led by its null flag (0 = NULL).
#include "testdb/RecordEncoder.h"

#include "testdb/PageBytes.h"
#include "testdb/WriterUtf16.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace morvane::fixtures {
namespace detail {
namespace {

// Rejected values end here, so the message names the field and its type code. It never returns,
// and callers rely on that to stop at the first bad value.
[[noreturn]] void Bad(const FieldDef& f, std::string_view what) {
    throw std::invalid_argument("field " + f.name + " (" + f.type + "): " + std::string(what));
}

// Packed decimal: sign nibble (1 non-negative, 0 negative), then `length`
// digits of the magnitude, most significant first; trailing nibble 0.
void PutDecimal(const FieldDef& f, int64_t v, std::span<uint8_t> room) {
    const auto digits = std::size_t(std::max(f.length, 0));
    // Negating in unsigned arithmetic keeps the lowest int64_t value well defined, where -v would
    // overflow.
    uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    // The room must hold the sign and all digits, which is why FieldSize gives an N field (length
    // + 2) / 2 bytes. 123 in a length of 4 takes 3 bytes: nibbles 1 0 1 2 3 0, stored as hex 10 12
    // 30.
    std::vector<uint8_t> nib(room.size() * 2, 0);
    nib[0] = v < 0 ? 0 : 1;
    for (std::size_t k = digits; k >= 1; --k) {
        nib[k] = uint8_t(mag % 10);
        mag /= 10;
    }
    // Digits left after the loop did not fit: 1234 in a length of 3 leaves 1 here.
    if (mag != 0) Bad(f, "number has more digits than the field");
    for (std::size_t i = 0; i < room.size(); ++i) room[i] = uint8_t(nib[2 * i] << 4 | nib[2 * i + 1]);
}

// Low byte first, at most 8 bytes: 258 in a 2-byte room gives 02 01. A wider room keeps its zeros;
// a narrower one drops the high bytes without an error.
void PutLittle(uint64_t v, std::span<uint8_t> room) {
    for (std::size_t i = 0; i < room.size() && i < 8; ++i) room[i] = uint8_t(v >> (8 * i));
}

// Tens go in the high nibble, so 45 becomes 0x45. The check is 0..99 for each part, not a calendar
// check.
uint8_t Bcd(const FieldDef& f, int v) {
    if (v < 0 || v > 99) Bad(f, "date part out of range");
    return uint8_t((v / 10) << 4 | (v % 10));
}

// Expects `room` zeroed and without the null flag: branches that write less than the whole room
// rely on the zeros already there.
void PutValue(const FieldDef& f, const Value& value, BlobRefValue ref, std::span<uint8_t> room) {
    const std::string& t = f.type;
    const auto len = std::size_t(std::max(f.length, 0));
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, NullValue>) {
            } else if constexpr (std::is_same_v<V, NumberValue>) {
                // Types other than N, L and the text ones take the number as plain bytes. An
                // unknown type code has an empty room and is refused.
                if (t == "N")
                    PutDecimal(f, v.value, room);
                else if (t == "L")
                    room[0] = v.value ? 1 : 0;
                else if (t == "NVC" || t == "VC" || t == "NC" || t == "C" || room.empty())
                    Bad(f, "a number does not fit this type");
                else
                    PutLittle(uint64_t(v.value), room);
            } else if constexpr (std::is_same_v<V, TextValue>) {
                if (t == "NVC" || t == "VC" || t == "NC" || t == "C") {
                    const auto units = Utf8ToUtf16(v.utf8);
                    // The length counts UTF-16 units, so a character above U+FFFF uses two of
                    // them.
                    if (units.size() > len) Bad(f, "text longer than the field");
                    std::size_t at = 0;
                    if (t == "NVC" || t == "VC") {
                        Put16(room.data(), uint16_t(units.size()));
                        at = 2;
                    }
                    // The whole declared length is written. "AB" in a length of 3 is padded with a
                    // zero unit in NVC and VC, after the count 2, and with a space in NC and C.
                    for (std::size_t i = 0; i < len; ++i)
                        Put16(room.data() + at + 2 * i, i < units.size() ? uint16_t(units[i]) : (at ? 0 : 0x20));
                } else if (t == "B" || t == "VB") {
                    // VB leads with a byte count; B has none, and a shorter value leaves zeros at
                    // its end.
                    const std::size_t at = t == "VB" ? 2 : 0;
                    if (v.utf8.size() > len) Bad(f, "bytes longer than the field");
                    if (at) Put16(room.data(), uint16_t(v.utf8.size()));
                    std::copy(v.utf8.begin(), v.utf8.end(), room.begin() + at);
                } else {
                    Bad(f, "text does not fit this type");
                }
            } else if constexpr (std::is_same_v<V, RawValue>) {
                // Raw bytes skip the type checks: extra bytes are cut off and missing ones stay
                // zero.
                std::copy_n(v.bytes.begin(), std::min(v.bytes.size(), room.size()), room.begin());
            } else if constexpr (std::is_same_v<V, BlobValue> || std::is_same_v<V, BlobRefValue>) {
                if (!IsBlobType(t)) Bad(f, "a blob needs an I, NT or T field");
                // EncodeSlot has already chosen the reference, so both blob kinds are written
                // alike and the blob's own bytes are not looked at here.
                Put32(room.data(), ref.firstChunk);
                Put32(room.data() + 4, ref.length);
            } else if constexpr (std::is_same_v<V, DateTimeValue>) {
                if (t != "DT" && t != "D") Bad(f, "a date needs a DT or D field");
                if (v.year < 0 || v.year > 9999) Bad(f, "year out of range");
                // The year takes two bytes: 2024 becomes 0x20 0x24. The seven bytes match the room
                // FieldSize gives D and DT.
                const uint8_t bytes[7] = {Bcd(f, v.year / 100), Bcd(f, v.year % 100), Bcd(f, v.month), Bcd(f, v.day),
                                          Bcd(f, v.hour),       Bcd(f, v.minute),     Bcd(f, v.second)};
                std::copy(bytes, bytes + 7, room.begin());
            }
        },
        value);
}

} // namespace

bool IsBlobType(std::string_view type) { return type == "I" || type == "NT" || type == "T"; }

// Clears the whole slot first, unlike a deleted record in EncodeSlot, which keeps its old field
// bytes past the link.
void EncodeFreeSlot(uint32_t nextFree, std::span<uint8_t> slot) {
    std::fill(slot.begin(), slot.end(), uint8_t(0));
    slot[0] = 1;
    Put32(slot.data() + 1, nextFree);
}

// `places` must run parallel to the table's fields, as PlaceFields returns it. Values beyond those
// given stay zero, which reads as NULL in a nullable field.
void EncodeSlot(const TableLayout& t, std::span<const FieldPlacement> places, const RecordSlot& r, uint32_t nextFree,
                std::span<const BlobRefValue> refs, std::span<uint8_t> slot) {
    std::fill(slot.begin(), slot.end(), uint8_t(0));
    // A raw slot is taken as it is, state byte included: `deleted` and `nextFree` have no effect
    // on it.
    if (r.raw) {
        std::copy_n(r.raw->begin(), std::min(r.raw->size(), slot.size()), slot.begin());
        return;
    }
    if (r.values.size() > t.fields.size())
        throw std::invalid_argument("record of table " + t.name + " has more values than fields");

    for (std::size_t i = 0; i < r.values.size(); ++i) {
        const FieldDef& f = t.fields[i];
        const FieldPlacement& p = places[i];
        if (p.offset == 0 || p.size == 0) continue; // a second RV field has no place
        const Value& v = r.values[i];
        const bool isNull = std::holds_alternative<NullValue>(v);
        std::span<uint8_t> room = slot.subspan(p.offset, p.size);
        // The flag uses the first byte of the field's size, so the value starts one byte later: a
        // nullable L at offset 5 has its flag at 5 and its value at 6.
        if (f.nullable) {
            room[0] = isNull ? 0 : 1;
            room = room.subspan(1);
        } else if (isNull) {
            // A NULL in a field without a flag cannot be marked, so its bytes simply stay zero.
            continue;
        }
        BlobRefValue ref{};
        if (const auto* given = std::get_if<BlobRefValue>(&v))
            ref = *given;
        else if (const auto* blob = std::get_if<BlobValue>(&v)) {
            ref.length = uint32_t(blob->bytes.size());
            // `refs` is indexed by field, and its entry replaces the length set above as well as
            // the chunk.
            if (!refs.empty()) ref = refs[i];
        }
        // Applies only to blobs the writer stores itself; a reference given explicitly survives
        // deletion.
        if (r.deleted && std::holds_alternative<BlobValue>(v)) ref = {}; // its chunks went free
        PutValue(f, v, ref, room);
    }
    if (r.deleted) {
        // The link overwrites the first four bytes after the state byte; the
        // rest keeps the stale field bytes.
        slot[0] = 1;
        // Must come after the field loop, or the fields at offsets 1..4 would overwrite the link.
        Put32(slot.data() + 1, nextFree);
    } else {
        slot[0] = 0;
    }
}

} // namespace detail

// Encodes one record on its own. With no references passed, a blob value gets its length but no
// stored chunk.
Bytes EncodeRecord(const TableLayout& t, const RecordSlot& r, uint32_t nextFree) {
    const auto places = PlaceFields(t);
    Bytes slot(RecordLength(t));
    detail::EncodeSlot(t, places, r, nextFree, {}, slot);
    return slot;
}

} // namespace morvane::fixtures
