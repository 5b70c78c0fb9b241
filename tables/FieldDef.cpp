#include "tables/FieldDef.h"

#include <charconv>
#include <stdexcept>

#include "lowlevel/AsciiCase.h"
#include "parser/MetaParser.h"

namespace morvane {

namespace {
struct TypeCode {
    const char* code;
    TV8FieldType type;
};
constexpr TypeCode kCodes[] = {
    {"B", TV8FieldType::B},     {"L", TV8FieldType::L},   {"N", TV8FieldType::N},   {"NC", TV8FieldType::NC},
    {"NVC", TV8FieldType::NVC}, {"RV", TV8FieldType::RV}, {"NT", TV8FieldType::NT}, {"T", TV8FieldType::NT},
    {"I", TV8FieldType::I},     {"D", TV8FieldType::D},   {"DT", TV8FieldType::DT}, {"C", TV8FieldType::C},
    {"VC", TV8FieldType::VC},   {"VB", TV8FieldType::VB},
};
} // namespace

TV8FieldType FieldTypeFromCode(std::string_view code) {
    for (const auto& c : kCodes)
        if (code == c.code) return c.type;
    return TV8FieldType::Unknown;
}

const char* FieldTypeCode(TV8FieldType t) {
    for (const auto& c : kCodes)
        if (c.type == t) return c.code;
    return "";
}

int64_t StrToInt(std::string_view text) {
    std::string_view t = text;
    int64_t v = 0;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (!t.empty() && t[0] == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    if (t.empty() || ec != std::errc() || p != e || v < INT32_MIN || v > UINT32_MAX)
        throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

TV8FieldDef::TV8FieldDef(std::string_view text) {
    const auto items = SplitValueList(text);
    if (items.size() != 6) return;
    Name = Dequote(items[0]);
    FieldType = FieldTypeFromCode(items[1]);
    Nullable = items[2] != "0";
    Length = static_cast<int32_t>(StrToInt(items[3]));
    Precision = static_cast<int32_t>(StrToInt(items[4]));
    CaseSensitive = items[5] == "CS";
    Size = ComputeSize();
}

int32_t TV8FieldDef::ComputeSize() const {
    // Declared lengths come from the file: compute in 64 bits and clamp, so a
    // damaged length cannot overflow.
    const int64_t len = Length;
    int64_t s = 0;
    switch (FieldType) {
    case TV8FieldType::B: s = len; break;
    case TV8FieldType::L: s = 1; break;
    case TV8FieldType::N: s = (len + 2) / 2; break;
    case TV8FieldType::NC: s = 2 * len; break;
    case TV8FieldType::NVC: s = 2 * len + 2; break;
    case TV8FieldType::RV: s = 16; break;
    case TV8FieldType::NT: s = 8; break;
    case TV8FieldType::I: s = 8; break;
    case TV8FieldType::D: s = 7; break;
    case TV8FieldType::DT: s = 7; break;
    case TV8FieldType::C: s = 2 * len; break;
    case TV8FieldType::VC: s = 2 * len + 2; break;
    case TV8FieldType::VB: s = len + 2; break;
    case TV8FieldType::Unknown: s = 0; break;
    }
    if (Nullable) s += 1;
    if (s < 0) s = 0;
    if (s > INT32_MAX / 4) s = INT32_MAX / 4;
    return static_cast<int32_t>(s);
}

TV8FieldDefList::TV8FieldDefList(const TMetaStringTree& tree) {
    const TTextTreeNode* root = tree.Root();
    if (!root || root->Children.empty()) return;
    const TTextTreeNode& table = *root->Children[0];
    for (const auto& sub : table.Children) {
        if (sub->Text.starts_with("\"Fields\"")) {
            Items.reserve(sub->Children.size());
            for (const auto& f : sub->Children) Items.emplace_back(f->Text);
            return;
        }
    }
}

TV8FieldDef* TV8FieldDefList::FieldByName(std::string_view name) const {
    for (const auto& f : Items)
        if (EqualsIgnoreAsciiCase(f.Name, name)) return const_cast<TV8FieldDef*>(&f);
    return nullptr;
}

} // namespace morvane
