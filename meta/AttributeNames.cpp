#include "AttributeNames.h"

#include <optional>
#include <string>

#include "AsciiCase.h"
#include "HashedStringList.h"
#include "MetaParser.h"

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

void TGuidSet::Insert(std::string_view guid) {
    if (auto k = GuidKey(guid)) {
        set_.insert(*k);
        const uint32_t bit = uint32_t(k->second) & (kFilterBits - 1);
        filter_[bit / 64] |= uint64_t(1) << (bit % 64);
    }
}

bool TGuidSet::Contains(std::string_view guid) const {
    const auto k = GuidKey(guid);
    if (!k) return false;
    // Most candidates of a large configuration are not wanted: a bit per
    // value of the low digits turns them away without hashing.
    const uint32_t bit = uint32_t(k->second) & (kFilterBits - 1);
    if (!(filter_[bit / 64] >> (bit % 64) & 1)) return false;
    return set_.count(*k) != 0;
}

void CollectAttributeNames(const TMetaStringTree& file, const TAttributeCollector& collector) {
    CollectAttributeNames(std::string_view(file.Source), collector);
}

void CollectAttributeNames(std::string_view text, const TAttributeCollector& collector) {
    if (!collector.Out || !collector.Wanted || collector.Wanted->Empty()) return;
    for (auto& [guid, name] : AttributePairs(text, *collector.Wanted)) collector.Out->Add(guid, name);
}

TAttributePairs AttributePairs(std::string_view text, const TGuidSet& wanted) {
    TAttributePairs out;
    if (wanted.Empty()) return out;
    // "{1,0," or "{0,0,", 36 characters, "}": 42 characters in all.
    for (std::size_t p = text.find('{'); p != std::string_view::npos && p + 42 <= text.size();
         p = text.find('{', p + 1)) {
        if ((text[p + 1] != '0' && text[p + 1] != '1') || text.compare(p + 2, 3, ",0,") != 0 || text[p + 41] != '}')
            continue;
        const std::string_view guid = text.substr(p + 5, 36);
        if (!wanted.Contains(guid)) continue;
        // Before it: "{" item 0 "," — the GUID group is item 1 of its group.
        std::size_t b = p;
        while (b > 0 && IsSpace(text[b - 1])) --b;
        if (b == 0 || text[b - 1] != ',') continue;
        --b;
        while (b > 0 && text[b - 1] != '{' && text[b - 1] != '}' && text[b - 1] != ',' && text[b - 1] != '"') --b;
        if (b == 0 || text[b - 1] != '{') continue;
        // After it: "," then the quoted name, item 2.
        std::size_t a = p + 42;
        while (a < text.size() && IsSpace(text[a])) ++a;
        if (a >= text.size() || text[a] != ',') continue;
        ++a;
        while (a < text.size() && IsSpace(text[a])) ++a;
        auto name = QuotedAt(text, a);
        if (!name || name->empty()) continue;
        out.emplace_back(AsciiUpper(guid), std::move(*name));
    }
    return out;
}

} // namespace morvane
