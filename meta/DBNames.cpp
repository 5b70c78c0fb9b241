#include "meta/DBNames.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "lowlevel/AsciiCase.h"
#include "meta/MetaInfoMngr.h"

namespace morvane {

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// 8-4-4-4-12 hexadecimal digits joined by hyphens, either case.
bool IsGuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? s[i] != '-' : !IsHex(s[i])) return false;
    }
    return true;
}

// Type words that name fields and indexes, never tables.
constexpr std::array<std::string_view, 5> kNotTables = {"Fld", "LineNo", "ByOwnerField", "ByParentField", "ByField"};

std::string DisplayName(const TMetaInfoMngr* mngr, const std::string& guid) {
    if (!mngr) return "." + guid;
    return mngr->GetOwnerPath(guid) + "." + mngr->GetLocalName(guid);
}

std::size_t ObjectUnderscore(std::string_view tableName) {
    return tableName.size() > 1 ? tableName.find('_', 1) : std::string_view::npos;
}

} // namespace

std::optional<TDBNamesEntry> ParseDBNamesLine(std::string_view line) {
    const std::size_t open = line.find('{');
    const std::size_t close = line.find('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const std::string_view inner = line.substr(open + 1, close - open - 1);
    const std::size_t comma = inner.find(',');
    if (comma == std::string_view::npos || !IsGuid(inner.substr(0, comma))) return std::nullopt;
    const std::string_view rest = inner.substr(comma + 1);
    const std::size_t q1 = rest.find('"');
    if (q1 == std::string_view::npos) return std::nullopt;
    const std::size_t q2 = rest.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return std::nullopt;
    // The number follows the closing quote and one more character.
    const std::string_view number = q2 + 2 <= rest.size() ? rest.substr(q2 + 2) : std::string_view();
    return TDBNamesEntry{inner.substr(0, comma), rest.substr(q1 + 1, q2 - q1 - 1), number};
}

std::vector<std::string_view> DBNamesLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool IsDBNamesNumber(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size();
}

std::optional<std::uint32_t> DBNamesFieldNumber(const TDBNamesEntry& entry) {
    if (entry.Type != "Fld" || !IsDBNamesNumber(entry.Number)) return std::nullopt;
    std::uint32_t n = 0;
    std::from_chars(entry.Number.data(), entry.Number.data() + entry.Number.size(), n);
    return n;
}

void ParseDBNamesText(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out, TDBNamesStats* stats) {
    for (std::string_view line : DBNamesLines(text)) {
        if (stats) ++stats->Lines;
        const std::optional<TDBNamesEntry> e = ParseDBNamesLine(line);
        if (!e) continue;
        TDBNamesStats::TTypeCount* count = stats ? &stats->Types[std::string(e->Type)] : nullptr;
        bool table = true;
        for (std::string_view word : kNotTables)
            if (EqualsIgnoreAsciiCase(e->Type, word)) table = false;
        if (!table || !IsDBNamesNumber(e->Number)) {
            if (count) ++count->Skipped;
            continue;
        }
        std::string key;
        key.reserve(1 + e->Type.size() + e->Number.size());
        key.append("_").append(e->Type).append(e->Number);
        out.Add(key, DisplayName(mngr, AsciiUpper(e->Guid)));
        if (count) ++count->Entries;
        if (stats) ++stats->Entries;
    }
}

void ParseDBNamesFields(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out) {
    for (std::string_view line : DBNamesLines(text)) {
        const std::optional<TDBNamesEntry> e = ParseDBNamesLine(line);
        if (e && DBNamesFieldNumber(*e))
            out.Add("_Fld" + std::string(e->Number), DisplayName(mngr, AsciiUpper(e->Guid)));
    }
}

std::string FindObjectName(const THashedStringList& tableNames, std::string_view tableName) {
    const std::size_t u = ObjectUnderscore(tableName);
    return tableNames.Value(u == std::string_view::npos ? tableName : tableName.substr(u));
}

std::string FindOwnerName(const THashedStringList& tableNames, std::string_view tableName) {
    const std::size_t u = ObjectUnderscore(tableName);
    return tableNames.Value(u == std::string_view::npos ? tableName : tableName.substr(0, u));
}

} // namespace morvane
