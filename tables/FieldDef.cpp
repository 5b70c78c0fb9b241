#include "tables/FieldDef.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "lowlevel/AsciiCase.h"
#include "parser/MetaParser.h"

namespace morvane {

namespace {
struct TypeCode {
    std::string_view code; // a literal, so its data ends with a NUL
    TV8FieldType type;
};
// Both "NT" and "T" read as NT; the reverse look-up takes the first match, so it gives "NT".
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
        if (c.type == t) return c.code.data();
    return "";
}

int64_t StrToInt(std::string_view text) {
    std::string_view t = text;
    int64_t v = 0;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is skipped.
    if (!t.empty() && t[0] == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // Text left over after the digits is refused too, so "12a" throws.
    if (t.empty() || ec != std::errc() || p != e || v < INT32_MIN || v > UINT32_MAX)
        throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
    return v;
}

TV8FieldDef::TV8FieldDef(std::string_view text) {
    TValueItems items;
    items.Split(text);
    *this = TV8FieldDef(items);
}

TV8FieldDef::TV8FieldDef(const TValueItems& items) {
    if (items.Count() != 6) return;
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
    // A half-byte per unit of length plus one more, rounded up: 5 gives 3, 10 gives 6.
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
    // A nullable field takes one more byte: NVC of length 10 needs 20 + 2 + 1 = 23.
    if (Nullable) s += 1;
    if (s < 0) s = 0;
    // NVC with length 2147483647 would come to 4294967296, beyond the return type.
    if (s > INT32_MAX / 4) s = INT32_MAX / 4;
    return static_cast<int32_t>(s);
}

TV8FieldDefList::TV8FieldDefList(const TBraceNode* fields) {
    if (!fields) return;
    const std::vector<TBraceNode> groups = fields->Children();
    Items.reserve(groups.size());
    // One text and one item list for all the fields: their room is reused.
    std::string text;
    TValueItems items;
    for (const TBraceNode& group : groups) {
        items.Split(group.TextIn(text));
        Items.emplace_back(items);
    }
}

namespace {
constexpr std::string_view kFields = "\"Fields\"", kFiles = "\"Files\"", kRecordlock = "\"Recordlock\"";
// The table's name is read from the first bytes of its group's text, before
// the first nested group, when the quoted name ends in them.
constexpr std::size_t kNameHead = 256;

// Whether group's text begins with word, told from its leading text (head)
// unless that is a shorter part of the word.
bool BeginsWith(const TBraceNode& group, std::string_view head, std::string_view word) {
    const std::size_t n = std::min(head.size(), word.size());
    if (head.substr(0, n) != word.substr(0, n)) return false;
    return head.size() >= word.size() || group.TextPrefix(word.size()) == word;
}
} // namespace

TDescriptionView::TDescriptionView(std::string_view text) : view_(text, {}, TBraceBytes::AsStored) {
    if (!view_.HasRoot()) return;
    table_ = view_.Root().Child(0); // a text always makes a first group
    // The groups inside the table's group were found by the view's first pass.
    for (const TBraceNode& group : table_.Children()) {
        const std::string head = group.LeadingText(kRecordlock.size());
        if (!fields_ && BeginsWith(group, head, kFields)) fields_ = group;
        if (!files_ && BeginsWith(group, head, kFiles)) files_ = group;
        if (!lock_ && BeginsWith(group, head, kRecordlock)) lock_ = group;
    }
}

std::string TDescriptionView::Name() const {
    if (!view_.HasRoot()) return {};
    const std::string head = table_.LeadingText(kNameHead);
    // Dequote stops at the first quote not doubled; it is found in the head
    // when a character follows it there. An empty name, or none, takes the
    // whole text.
    if (!head.empty() && head[0] == '"') {
        for (std::size_t i = 1; i + 1 < head.size(); ++i) {
            if (head[i] != '"') continue;
            if (head[i + 1] == '"') {
                ++i;
                continue;
            }
            if (i > 1) return Dequote(head);
            break;
        }
    }
    return Dequote(table_.Text());
}

void TDescriptionView::ReadFiles(uint32_t& data, uint32_t& blob, uint32_t& index) const {
    if (!files_) return;
    std::string scratch;
    TValueItems items;
    items.Split(files_->TextIn(scratch));
    if (items.Count() != 4) return;
    data = static_cast<uint32_t>(StrToInt(items[1]));
    blob = static_cast<uint32_t>(StrToInt(items[2]));
    index = static_cast<uint32_t>(StrToInt(items[3]));
}

bool TDescriptionView::Recordlock() const {
    if (!lock_) return false;
    std::string scratch;
    TValueItems items;
    items.Split(lock_->TextIn(scratch));
    return items.Count() == 2 && items[1] == "1";
}

TV8FieldDef* TV8FieldDefList::FieldByName(std::string_view name) const {
    for (const auto& f : Items)
        if (EqualsIgnoreAsciiCase(f.Name, name)) return const_cast<TV8FieldDef*>(&f);
    return nullptr;
}

} // namespace morvane
