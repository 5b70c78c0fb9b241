#include "meta/AttributeNames.h"

#include <cstring>
#include <optional>
#include <string>

#include "lowlevel/AsciiCase.h"
#include "meta/ConfigText.h"
#include "meta/HashedStringList.h"
#include "parser/MetaParser.h"

namespace morvane {

namespace {

// Hexadecimal digit values, -1 for every other byte.
struct THexTable {
    int8_t v[256];
    constexpr THexTable() : v() {
        for (int i = 0; i < 256; ++i) v[i] = -1;
        for (int i = 0; i < 10; ++i) v['0' + i] = int8_t(i);
        for (int i = 0; i < 6; ++i) v['a' + i] = v['A' + i] = int8_t(10 + i);
    }
};
constexpr THexTable kHex;

int HexValue(char c) { return kHex.v[static_cast<unsigned char>(c)]; }

// Packs the 32 digits into two 64-bit halves. Letter case disappears here, so both spellings of a
// GUID give the same key.
std::optional<std::pair<uint64_t, uint64_t>> GuidKey(std::string_view s) {
    if (s.size() != 36) return std::nullopt;
    uint64_t hi = 0, lo = 0;
    int digits = 0;
    for (std::size_t i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-') return std::nullopt;
            continue;
        }
        const int v = HexValue(s[i]);
        if (v < 0) return std::nullopt;
        // digits counts hexadecimal digits without hyphens: the 8-4-4 groups fill hi, the 4-12
        // groups fill lo.
        uint64_t& half = digits < 16 ? hi : lo;
        half = half << 4 | uint64_t(v);
        ++digits;
    }
    return std::make_pair(hi, lo);
}

bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// The quoted item at text[p]: its value with doubled quotes reduced; none
// when it is not a closed quoted item.
std::optional<std::string> QuotedAt(std::string_view text, std::size_t p) {
    if (p >= text.size() || text[p] != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = p + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            out.push_back(text[i]);
            continue;
        }
        // A doubled quote is data and a single one closes the item: "a""b" yields a"b.
        if (i + 1 < text.size() && text[i + 1] == '"') {
            out.push_back('"');
            ++i;
            continue;
        }
        return out;
    }
    return std::nullopt;
}

} // namespace

bool IsGuidText(std::string_view s) { return GuidKey(s).has_value(); }

namespace {
// A hash of 36 characters with the ASCII letter-case bit set in every byte:
// every spelling of one GUID, in either case, gives the same value (other
// texts may too; the exact test follows).
uint32_t FoldedHash(std::string_view s) {
    constexpr uint64_t fold = 0x2020202020202020ull;
    uint64_t w[4];
    std::memcpy(w, s.data(), 32);
    uint32_t tail;
    std::memcpy(&tail, s.data() + 32, 4);
    uint64_t h = (w[0] | fold) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (w[1] | fold)) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (w[2] | fold)) * 0x165667B19E3779F9ull;
    h = (h ^ (w[3] | fold)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (uint64_t(tail) | 0x20202020u)) * 0xC2B2AE3D27D4EB4Full;
    return uint32_t(h >> 40);
}
} // namespace

void TGuidSet::Grow() {
    std::vector<TKey> old = std::move(slots_);
    const unsigned bits = old.empty() ? 4 : 65 - shift_;
    slots_.assign(std::size_t{1} << bits, TKey{0, 0});
    shift_ = 64 - bits;
    const std::size_t mask = slots_.size() - 1;
    for (const TKey& k : old) {
        if (k == TKey{0, 0}) continue;
        std::size_t i = SlotOf(k);
        while (slots_[i] != TKey{0, 0}) i = (i + 1) & mask;
        slots_[i] = k;
    }
}

void TGuidSet::Insert(std::string_view guid) {
    const auto k = GuidKey(guid);
    if (!k) return;
    const uint32_t bit = FoldedHash(guid) & (kFilterBits - 1);
    filter_[bit / 64] |= uint64_t(1) << (bit % 64);
    if (*k == TKey{0, 0}) {
        size_ += hasZero_ ? 0 : 1;
        hasZero_ = true;
        return;
    }
    if (2 * (size_ + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = SlotOf(*k);; i = (i + 1) & mask) {
        if (slots_[i] == *k) return;
        if (slots_[i] == TKey{0, 0}) {
            slots_[i] = *k;
            ++size_;
            return;
        }
    }
}

bool TGuidSet::Contains(std::string_view guid) const {
    if (guid.size() != 36 || size_ == 0) return false;
    // Most candidates of a large configuration are not wanted: a bit per
    // value of a hash of the text turns them away before its digits are read.
    const uint32_t bit = FoldedHash(guid) & (kFilterBits - 1);
    if (!(filter_[bit / 64] >> (bit % 64) & 1)) return false;
    const auto k = GuidKey(guid);
    if (!k) return false;
    if (*k == TKey{0, 0}) return hasZero_;
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = SlotOf(*k);; i = (i + 1) & mask) {
        if (slots_[i] == *k) return true;
        if (slots_[i] == TKey{0, 0}) return false;
    }
}

void CollectAttributeNames(const TMetaStringTree& file, const TAttributeCollector& collector) {
    CollectAttributeNames(std::string_view(file.Source), collector);
}

void CollectAttributeNames(std::string_view text, const TAttributeCollector& collector) {
    if (!collector.Out || !collector.Wanted || collector.Wanted->Empty()) return;
    for (auto& [guid, name] : AttributePairs(text, *collector.Wanted)) collector.Out->Add(guid, name);
}

void AttributePairAt(std::string_view text, std::size_t p, const TGuidSet& wanted, TAttributePairs& out) {
    // "{1,0," or "{0,0,", 36 characters, "}": 42 characters in all.
    if (p + 42 > text.size()) return;
    if ((text[p + 1] != '0' && text[p + 1] != '1') || text[p + 2] != ',' || text[p + 3] != '0' || text[p + 4] != ',' ||
        text[p + 41] != '}')
        return;
    const std::string_view guid = text.substr(p + 5, 36);
    if (!wanted.Contains(guid)) return;
    // Before it: "{" item 0 "," — the GUID group is item 1 of its group.
    std::size_t b = p;
    while (b > 0 && IsSpace(text[b - 1])) --b;
    if (b == 0 || text[b - 1] != ',') return;
    --b;
    while (b > 0 && text[b - 1] != '{' && text[b - 1] != '}' && text[b - 1] != ',' && text[b - 1] != '"') --b;
    if (b == 0 || text[b - 1] != '{') return;
    // After it: "," then the quoted name, item 2.
    std::size_t a = p + 42;
    while (a < text.size() && IsSpace(text[a])) ++a;
    if (a >= text.size() || text[a] != ',') return;
    ++a;
    while (a < text.size() && IsSpace(text[a])) ++a;
    const auto name = QuotedAt(text, a);
    if (!name || name->empty()) return;
    // The name as the program holds text: a byte-order mark or a broken
    // sequence reads as "?" (both ends of the name are next to quotes, so no
    // character is cut).
    out.emplace_back(AsciiUpper(guid), ConfigTextFromUtf8(*name));
}

TAttributePairs AttributePairs(std::string_view text, const TGuidSet& wanted) {
    TAttributePairs out;
    if (wanted.Empty()) return out;
    for (std::size_t p = text.find('{'); p != std::string_view::npos; p = text.find('{', p + 1))
        AttributePairAt(text, p, wanted, out);
    return out;
}

} // namespace morvane
