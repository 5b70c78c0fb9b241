// Field sizes and places inside a record slot.
#include "testdb/DbWriter.h"
#include "testdb/PageBytes.h"

#include <algorithm>

namespace morvane::fixtures {

uint32_t FieldSize(const FieldDef& f) {
    const std::string& t = f.type;
    const auto len = uint32_t(std::max(f.length, 0));
    uint32_t room = 0;
    if (t == "B")
        room = len;
    else if (t == "L")
        room = 1;
    else if (t == "N")
        room = (len + 2) / 2;
    else if (t == "NC" || t == "C")
        room = 2 * len;
    else if (t == "NVC" || t == "VC")
        room = 2 * len + 2;
    else if (t == "RV")
        room = 16;
    else if (t == "NT" || t == "T" || t == "I")
        room = 8;
    else if (t == "D" || t == "DT")
        room = 7;
    else if (t == "VB")
        room = len + 2;
    // any other code takes no room
    return room + (f.nullable ? 1 : 0);
}

std::vector<FieldPlacement> PlaceFields(const TableLayout& t) {
    std::vector<FieldPlacement> out(t.fields.size());
    for (std::size_t i = 0; i < t.fields.size(); ++i) out[i].size = FieldSize(t.fields[i]);

    // The first RV field sits right after the state byte; a second one gets
    // no place of its own.
    std::optional<std::size_t> rv;
    for (std::size_t i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].type == "RV") {
            rv = i;
            break;
        }

    uint32_t at = 1;
    if (rv) {
        out[*rv].offset = 1;
        at = 1 + out[*rv].size;
    } else if (t.recordLock) {
        at = 9; // bytes 1..8: the hidden record-lock area
    }
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        if (t.fields[i].type == "RV") continue;
        out[i].offset = at;
        at += out[i].size;
    }
    return out;
}

uint32_t RecordLength(const TableLayout& t) {
    uint32_t sum = 1;
    bool hasRv = false;
    for (const auto& f : t.fields) {
        sum += FieldSize(f);
        hasRv = hasRv || f.type == "RV";
    }
    if (t.recordLock && !hasRv) sum += 8;
    // A free slot needs its state byte and a 4-byte link.
    return std::max(sum, detail::kMinRecordLength);
}

} // namespace morvane::fixtures
