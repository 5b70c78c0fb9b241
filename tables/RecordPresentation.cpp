/*
 * Turns raw record bytes into readable text. RecordPresentation asks the field list for a fixed
 * series of names, in that order, and joins what DecodeFieldText makes of each field it finds.
 * DecodeFieldText cuts out the value's bytes, drops the null flag and picks a decoder by field
 * type. An empty optional means there is nothing to show, and the field is then skipped with its
 * separator.
 */
#include "tables/RecordPresentation.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tables/FieldDef.h"
#include "tables/Records.h"
#include "lowlevel/Utf16.h"

namespace morvane {

namespace {

// FILENAME names the rows of the platform's file tables (PARAMS, CONFIG,
// CONFIGSAVE, FILES), which have none of the others.
constexpr std::array<std::string_view, 6> kPresentationFields = {"_CODE",      "_DESCRIPTION", "_NUMBER",
                                                                 "_DATE_TIME", "_PERIOD",      "FILENAME"};

// Packed decimal digits of n nibbles; none when one of them is not a digit.
std::optional<std::string> Digits(std::span<const uint8_t> b, std::size_t first, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t k = first; k < first + n; ++k) {
        // Even positions are high nibbles, odd ones low: in byte 0x47 position 0 gives 4 and
        // position 1 gives 7. The caller must have checked that the span holds first + n nibbles.
        const uint8_t d = k % 2 ? b[k / 2] & 15 : b[k / 2] >> 4;
        if (d > 9) return std::nullopt;
        out.push_back(char('0' + d));
    }
    return out;
}

// With length 10, precision 2, sign nibble 0 and digits 0000012350 the parts are 00000123 and 50,
// trimmed to 123 and 5, and the text is -123.5.
std::optional<std::string> Number(std::span<const uint8_t> v, int32_t length, int32_t precision) {
    // The sign nibble and the digits, rounded up to whole bytes: 10 digits make 11 nibbles and
    // need (10 + 2) / 2 = 6 bytes.
    if (length <= 0 || v.size() < std::size_t(length + 2) / 2) return std::nullopt;
    const uint8_t sign = v[0] >> 4;
    if (sign > 1) return std::nullopt;
    auto digits = Digits(v, 1, std::size_t(length));
    if (!digits) return std::nullopt;
    const std::size_t prec = std::size_t(std::clamp(precision, 0, length));
    std::string whole = digits->substr(0, digits->size() - prec);
    std::string frac = digits->substr(digits->size() - prec);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    // Zero gets no minus, whatever its sign nibble says.
    std::string out = sign == 0 && (whole != "0" || !frac.empty()) ? "-" + whole : whole;
    if (!frac.empty()) out += "." + frac;
    return out;
}

std::optional<std::string> Date(std::span<const uint8_t> v, bool withTime) {
    if (v.size() < 7) return std::nullopt;
    auto d = Digits(v, 0, 14);
    if (!d) return std::nullopt;
    const std::string& s = *d;
    // All zeros is an empty date, so it is left out rather than shown as 00.00.0000.
    if (s == "00000000000000") return std::nullopt;
    std::string out = s.substr(6, 2) + "." + s.substr(4, 2) + "." + s.substr(0, 4);
    if (withTime) out += " " + s.substr(8, 2) + ":" + s.substr(10, 2) + ":" + s.substr(12, 2);
    return out;
}

} // namespace

std::optional<std::string> DecodeFieldText(const TV8FieldDef& f, std::span<const uint8_t> r) {
    std::size_t p = static_cast<std::size_t>(std::max(f.Offset, 0));
    const std::size_t size = static_cast<std::size_t>(std::max(f.Size, 0));
    // Byte 0 of a record is its state byte, so no placed field has offset 0. Testing p first keeps
    // r.size() - p from wrapping.
    if (f.Offset <= 0 || p > r.size() || size > r.size() - p) return std::nullopt;
    std::span<const uint8_t> v = r.subspan(p, size);
    if (f.Nullable) {
        if (v.empty() || v[0] == 0) return std::nullopt;
        v = v.subspan(1);
    }
    switch (f.FieldType) {
    case TV8FieldType::NVC: {
        // DecodeString gets the whole record, not v, because it applies the offset and the null
        // flag itself.
        const TDecodedString s = DecodeString(f, r);
        if (s.IsNull) return std::nullopt;
        return s.Text;
    }
    case TV8FieldType::NC: {
        std::string s = Utf16ToUtf8(v.data(), v.size() / 2);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    case TV8FieldType::N: return Number(v, f.Length, f.Precision);
    case TV8FieldType::DT: return Date(v, true);
    case TV8FieldType::D: return Date(v, false);
    default: return std::nullopt;
    }
}

std::string RecordPresentation(const TV8FieldDefList& fields, std::span<const uint8_t> record) {
    std::string out;
    for (std::string_view name : kPresentationFields) {
        const TV8FieldDef* f = fields.FieldByName(name);
        if (!f) continue;
        const auto text = DecodeFieldText(*f, record);
        if (!text || text->empty()) continue;
        if (!out.empty()) out += ", ";
        out += *text;
    }
    return out;
}

} // namespace morvane
