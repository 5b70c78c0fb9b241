/*
 * Turns lines of the form {GUID,"Type",N} into a list from database names to display names.
 * ParseDBNamesText handles table types and can gather statistics, while ParseDBNamesFields takes
 * just the "Fld" lines. Both build keys such as _Fld25 and get the value from DisplayName.
 * FindObjectName and FindOwnerName then query such a list with the part of a table name after or
 * before its second underscore.
 */
#include "DBNames.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "AsciiCase.h"
#include "MetaInfoMngr.h"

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

// Decimal digits only, within the 32-bit range; leading zeros allowed.
bool IsTableNumber(std::string_view s) {
    if (s.empty()) return false;
    // Checked before from_chars, which would accept a leading minus sign.
    for (char c : s)
        if (c < '0' || c > '9') return false;
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // 2147483647 passes; 2147483648 is out of range and fails.
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Type words that name fields and indexes, never tables.
constexpr std::array<std::string_view, 5> kNotTables = {"Fld", "LineNo", "ByOwnerField", "ByParentField", "ByField"};

// The returned views point into text, which must outlive them. Empty lines between breaks are
// kept, but a final break adds no extra line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the second half of a CR LF pair, so that it does not count as another, empty
        // line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string DisplayName(const TMetaInfoMngr* mngr, const std::string& guid) {
    // Without a manager there are no names to look up, so the GUID itself stands in, after the
    // same dot.
    if (!mngr) return "." + guid;
    return mngr->GetOwnerPath(guid) + "." + mngr->GetLocalName(guid);
}

std::size_t ObjectUnderscore(std::string_view tableName) {
    // The search starts at 1 to pass the leading underscore: _Document12_VT34 gives 11. With no
    // second underscore the result is npos.
    return tableName.size() > 1 ? tableName.find('_', 1) : std::string_view::npos;
}

} // namespace

void ParseDBNamesText(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out, TDBNamesStats* stats) {
    for (std::string_view line : SplitLines(text)) {
        if (stats) ++stats->Lines;
        // A cheap first test: a 36-character GUID and its opening brace already take 37. The line
        // has been counted in the statistics by now.
        if (line.size() < 37) continue;
        const std::size_t open = line.find('{');
        const std::size_t close = line.find('}');
        if (open == std::string_view::npos || close == std::string_view::npos) continue;
        // When the closing brace comes first, inner is empty, and the comma test below rejects the
        // line.
        const std::string_view inner = close > open ? line.substr(open + 1, close - open - 1) : std::string_view();

        const std::size_t comma = inner.find(',');
        if (comma == std::string_view::npos || !IsGuid(inner.substr(0, comma))) continue;
        const std::string_view rest = inner.substr(comma + 1);
        const std::size_t q1 = rest.find('"');
        if (q1 == std::string_view::npos) continue;
        const std::size_t q2 = rest.find('"', q1 + 1);
        if (q2 == std::string_view::npos) continue;
        const std::string_view type = rest.substr(q1 + 1, q2 - q1 - 1);

        // Indexing creates the type's entry even when the line is then skipped. Without stats the
        // pointer stays null, hence the tests before each increment.
        TDBNamesStats::TTypeCount* count = stats ? &stats->Types[std::string(type)] : nullptr;
        bool table = true;
        for (std::string_view word : kNotTables)
            if (EqualsIgnoreAsciiCase(type, word)) table = false;
        // The number follows the closing quote and one more character.
        const std::string_view number = q2 + 2 <= rest.size() ? rest.substr(q2 + 2) : std::string_view();
        // For "Document",12 the closing quote is at 9, so the number starts at 11. If nothing
        // follows the quote, number is empty and the line counts as skipped, as do the words in
        // kNotTables.
        if (!table || !IsTableNumber(number)) {
            if (count) ++count->Skipped;
            continue;
        }

        const std::string guid = AsciiUpper(inner.substr(0, comma));
        std::string key;
        key.reserve(1 + type.size() + number.size());
        // The digits are copied as written, so leading zeros stay in the key.
        key.append("_").append(type).append(number);
        out.Add(key, DisplayName(mngr, guid));
        if (count) ++count->Entries;
        if (stats) ++stats->Entries;
    }
}

void ParseDBNamesFields(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out) {
    for (std::string_view line : SplitLines(text)) {
        if (line.size() < 37) continue;
        const std::size_t open = line.find('{');
        const std::size_t close = line.find('}');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) continue;
        const std::string_view inner = line.substr(open + 1, close - open - 1);
        const std::size_t comma = inner.find(',');
        if (comma == std::string_view::npos || !IsGuid(inner.substr(0, comma))) continue;
        const std::string_view rest = inner.substr(comma + 1);
        // An exact, case-sensitive match that also fixes the comma, so the number starts at 6. The
        // kNotTables comparison, by contrast, ignores case.
        if (rest.substr(0, 6) != "\"Fld\",") continue;
        const std::string_view number = rest.substr(6);
        if (!IsTableNumber(number)) continue;
        const std::string guid = AsciiUpper(inner.substr(0, comma));
        out.Add("_Fld" + std::string(number), DisplayName(mngr, guid));
    }
}

// For _Document12_VT34 the key looked up is _VT34, underscore included. A name without a second
// underscore is looked up whole.
std::string FindObjectName(const THashedStringList& tableNames, std::string_view tableName) {
    const std::size_t u = ObjectUnderscore(tableName);
    return tableNames.Value(u == std::string_view::npos ? tableName : tableName.substr(u));
}

// The counterpart for the front part: _Document12_VT34 is looked up as _Document12. For a name
// without a second underscore both functions use the same key.
std::string FindOwnerName(const THashedStringList& tableNames, std::string_view tableName) {
    const std::size_t u = ObjectUnderscore(tableName);
    return tableNames.Value(u == std::string_view::npos ? tableName : tableName.substr(0, u));
}

} // namespace morvane
