#include "meta/HashedStringList.h"

#include <algorithm>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {

// Next code point of s from position i, folded to small letters; bytes that
// are not valid UTF-8 come back one at a time, above every code point, so the
// order stays total.
std::uint32_t FoldedCode(std::uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20; // А..Я
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50; // Ѐ..Џ, Ё among them
    return cp;
}

std::uint32_t NextFolded(std::string_view s, std::size_t& i) {
    const TUtf8Char c = Utf8CharAt(s, i, TUtf8Rule::AnyLead);
    const std::uint32_t cp = c.Valid ? std::uint32_t(c.Code) : 0x110000u + c.Code;
    i += c.Length;
    return FoldedCode(cp);
}

// A code point up to 0x1FFFFF in UTF-8's form (the 4-byte form carries 21
// bits), so that bytes compared unsigned order code points.
void AppendOrdered(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A line's sort key: its code points folded (NextFolded) in the byte form
// of AppendOrdered. ASCII and well-formed two-byte characters (Cyrillic
// above all) are decoded in place; anything else takes the general step.
std::string OrderedKey(std::string_view t) {
    std::string key;
    key.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t n = Utf8ShortCharLength(t, i);
        if (n == 0) {
            AppendOrdered(key, NextFolded(t, i));
            continue;
        }
        const auto c = static_cast<unsigned char>(t[i]);
        const std::uint32_t cp =
            n == 1 ? c : (std::uint32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(t[i + 1]) & 0x3F);
        AppendOrdered(key, FoldedCode(cp));
        i += n;
    }
    return key;
}

// FNV-1a over the key with ASCII letters folded to small ones.
std::uint64_t FoldedHash(std::string_view key) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : key) {
        h ^= static_cast<unsigned char>(FoldLower(c));
        h *= 0x100000001b3ULL;
    }
    return h;
}

} // namespace

int CompareTextIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t x = NextFolded(a, i);
        const std::uint32_t y = NextFolded(b, j);
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal beginning the shorter text sorts first: "ab" before "abc".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool THashedStringList::Answers(const Entry& candidate, const Entry& current) const {
    if (rule_ == TDuplicates::LastSorted) {
        const int c = CompareTextIgnoringCase(candidate.Text, current.Text);
        if (c != 0) return c > 0;
    }
    // Serials are unique, so two distinct lines never tie, and the outcome does not depend on the
    // order in which Index sees them.
    return candidate.Serial > current.Serial;
}

void THashedStringList::Index(std::size_t i) {
    const std::string_view key = KeyOf(i);
    const std::uint64_t hash = FoldedHash(key);
    auto [it, end] = index_.equal_range(hash);
    for (; it != end; ++it)
        if (EqualsIgnoreAsciiCase(KeyOf(it->second), key)) {
            if (Answers(lines_[i], lines_[it->second])) it->second = i;
            return;
        }
    index_.emplace(hash, i);
}

void THashedStringList::Add(std::string line) {
    const std::size_t eq = line.find('=');
    const std::size_t keyLength = eq == std::string::npos ? line.size() : eq;
    lines_.push_back({std::move(line), keyLength, serial_++});
    Index(lines_.size() - 1);
}

// The joined line is split again at its first "=", so a key must not contain one: "a=b" with "c"
// would be found under "a" as "b=c".
void THashedStringList::Add(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append("=").append(value);
    Add(std::move(line));
}

void THashedStringList::Clear() {
    lines_.clear();
    index_.clear();
}

void THashedStringList::Sort() {
    // Each line is folded once; the sort then compares the folded code points
    // (the same order as CompareTextIgnoringCase). They are kept UTF-8
    // encoded, whose byte order is their order, a byte that is not UTF-8
    // taking the 4-byte form of its place above U+10FFFF: as long as the line
    // where 32-bit code points took four times its length (12 MB at once for
    // the two lists of a 20,000-table configuration).
    std::vector<std::string> keys(lines_.size());
    for (std::size_t k = 0; k < lines_.size(); ++k) keys[k] = OrderedKey(lines_[k].Text);
    std::vector<std::size_t> order(lines_.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Entry> sorted;
    sorted.reserve(lines_.size());
    std::vector<std::size_t> moved(lines_.size()); // old position -> new
    for (std::size_t k : order) {
        moved[k] = sorted.size();
        sorted.push_back(std::move(lines_[k]));
    }
    lines_ = std::move(sorted);
    // The line that answers a key does not depend on where it stands: the
    // index keeps its lines, at their new places.
    for (auto& [key, at] : index_) at = moved[at];
}

std::optional<std::string_view> THashedStringList::Find(std::string_view key) const {
    auto [it, end] = index_.equal_range(FoldedHash(key));
    while (it != end && !EqualsIgnoreAsciiCase(KeyOf(it->second), key)) ++it;
    if (it == end) return std::nullopt;
    const Entry& e = lines_[it->second];
    if (e.KeyLength >= e.Text.size()) return std::string_view();
    return std::string_view(e.Text).substr(e.KeyLength + 1);
}

std::string THashedStringList::Value(std::string_view key) const {
    const auto v = Find(key);
    return v ? std::string(*v) : std::string();
}

} // namespace morvane
