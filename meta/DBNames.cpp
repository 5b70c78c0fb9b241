/*
 * Turns the DBNames text into lines of a name map and looks display names up in that map.
 * DBNamesLines cuts the text, ParseDBNamesLine picks the parts out of one line, and AddInLineOrder
 * runs a callback over the lines, on several threads if asked, while the list itself is filled
 * from the calling thread alone. ParseDBNamesText and ParseDBNamesFields differ in which entries
 * their callbacks keep. Lines and entry parts are views into the caller's text, which must outlive
 * them; keys and display names are new strings.
 */
#include "meta/DBNames.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/ParallelBlocks.h"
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

// With several threads this runs on the workers, so both manager lookups must bear being called at
// the same time.
std::string DisplayName(const TMetaInfoMngr* mngr, const std::string& guid) {
    if (!mngr) return "." + guid;
    return mngr->GetOwnerPath(guid) + "." + mngr->GetLocalName(guid);
}

// The entries make(line) gives for the lines, added to out in the lines'
// order. Made in blocks of lines on the threads when there are several; a
// failure keeps the entries of the lines before it, as one pass would.
template <class TMake>
void AddInLineOrder(const std::vector<std::string_view>& lines, unsigned threads, THashedStringList& out,
                    const TMake& make) {
    if (threads <= 1) {
        for (std::string_view line : lines)
            if (auto e = make(line)) out.Add(e->first, e->second);
        return;
    }
    // A few blocks per thread at a time, so that the entries waiting for
    // their turn stay a small part of the list.
    constexpr std::size_t kBlockLines = 1024;
    struct TBlock {
        std::vector<std::pair<std::string, std::string>> entries;
        std::exception_ptr error;
    };
    // Rounded up so that a short last block counts: 2500 lines make 3 blocks, the last holding
    // 452.
    const std::size_t blockCount = (lines.size() + kBlockLines - 1) / kBlockLines;
    // With 4 threads a round is 8 blocks, so the entries of at most 8192 lines wait at once.
    const std::size_t window = std::size_t{2} * threads;
    std::vector<TBlock> blocks;
    for (std::size_t start = 0; start < blockCount; start += window) {
        blocks.assign(std::min(window, blockCount - start), TBlock{});
        ParallelBlocks(blocks.size(), threads, 1, [&](std::size_t first, std::size_t last) {
            for (std::size_t b = first; b < last; ++b) {
                // Kept per block instead of thrown here, so that the blocks before it can still be
                // added first.
                try {
                    const std::size_t end = std::min(lines.size(), (start + b + 1) * kBlockLines);
                    for (std::size_t i = (start + b) * kBlockLines; i < end; ++i)
                        if (auto e = make(lines[i])) blocks[b].entries.push_back(std::move(*e));
                } catch (...) {
                    blocks[b].error = std::current_exception();
                }
            }
        });
        // The list numbers its lines as they are added, and under LastAdded the later line answers
        // a repeated key, so adding blocks as they finish would change lookups.
        for (TBlock& block : blocks) {
            for (const auto& [key, value] : block.entries) out.Add(key, value);
            // The failing block's earlier entries are in by now; the blocks after it are dropped,
            // just as a single pass would never have reached them.
            if (block.error) std::rethrow_exception(block.error);
            block = {};
        }
    }
}

// The search starts at 1 to pass over the leading underscore: _Reference13_VT22 gives 12,
// _Reference13 gives npos.
std::size_t ObjectUnderscore(std::string_view tableName) {
    return tableName.size() > 1 ? tableName.find('_', 1) : std::string_view::npos;
}

} // namespace

std::optional<TDBNamesEntry> ParseDBNamesLine(std::string_view line) {
    const std::size_t open = line.find('{');
    const std::size_t close = line.find('}');
    // The first brace of each kind counts, wherever it stands, so a closing brace ahead of the
    // opening one rejects the line.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    const std::string_view inner = line.substr(open + 1, close - open - 1);
    const std::size_t comma = inner.find(',');
    // The GUID must fill the space between brace and comma exactly; a blank on either side makes
    // 37 characters and no entry.
    if (comma == std::string_view::npos || !IsGuid(inner.substr(0, comma))) return std::nullopt;
    const std::string_view rest = inner.substr(comma + 1);
    const std::size_t q1 = rest.find('"');
    if (q1 == std::string_view::npos) return std::nullopt;
    const std::size_t q2 = rest.find('"', q1 + 1);
    if (q2 == std::string_view::npos) return std::nullopt;
    // The number follows the closing quote and one more character.
    const std::string_view number = q2 + 2 <= rest.size() ? rest.substr(q2 + 2) : std::string_view();
    // In "Reference",13 the quotes are at 0 and 10, so the number starts at 12. When nothing
    // follows the closing quote the number is empty, which IsDBNamesNumber later refuses.
    return TDBNamesEntry{inner.substr(0, comma), rest.substr(q1 + 1, q2 - q1 - 1), number};
}

std::vector<std::string_view> DBNamesLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line. Blank lines
        // themselves are kept: a, CR LF, LF, b gives "a", "" and "b".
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
    // The digit check has ruled out the minus sign that from_chars accepts, so what remains to
    // refuse here is overflow: 2147483647 passes, 2147483648 does not.
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size();
}

std::optional<std::uint32_t> DBNamesFieldNumber(const TDBNamesEntry& entry) {
    if (entry.Type != "Fld" || !IsDBNamesNumber(entry.Number)) return std::nullopt;
    std::uint32_t n = 0;
    // The result needs no check, since IsDBNamesNumber has already converted the same digits
    // within a smaller range.
    std::from_chars(entry.Number.data(), entry.Number.data() + entry.Number.size(), n);
    return n;
}

void ParseDBNamesText(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out, TDBNamesStats* stats,
                      unsigned threads) {
    // The counts are kept in one pass.
    if (stats) threads = 1;
    using TEntry = std::optional<std::pair<std::string, std::string>>;
    AddInLineOrder(DBNamesLines(text), threads, out, [&](std::string_view line) -> TEntry {
        // These counters have no lock, so counting relies on the single thread chosen above.
        if (stats) ++stats->Lines;
        const std::optional<TDBNamesEntry> e = ParseDBNamesLine(line);
        if (!e) return std::nullopt;
        // Looked up before the entry is judged, so a type word with nothing but skipped entries is
        // listed too. A line that does not parse adds to Lines alone.
        TDBNamesStats::TTypeCount* count = stats ? &stats->Types[std::string(e->Type)] : nullptr;
        bool table = true;
        for (std::string_view word : kNotTables)
            if (EqualsIgnoreAsciiCase(e->Type, word)) table = false;
        if (!table || !IsDBNamesNumber(e->Number)) {
            if (count) ++count->Skipped;
            return std::nullopt;
        }
        // The number goes in as written: Reference and 13 give _Reference13, while 013 would give
        // the different key _Reference013.
        std::string key;
        key.reserve(1 + e->Type.size() + e->Number.size());
        key.append("_").append(e->Type).append(e->Number);
        TEntry entry{std::in_place, std::move(key), DisplayName(mngr, AsciiUpper(e->Guid))};
        if (count) ++count->Entries;
        if (stats) ++stats->Entries;
        return entry;
    });
}

void ParseDBNamesFields(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out, unsigned threads) {
    using TEntry = std::optional<std::pair<std::string, std::string>>;
    AddInLineOrder(DBNamesLines(text), threads, out, [&](std::string_view line) -> TEntry {
        const std::optional<TDBNamesEntry> e = ParseDBNamesLine(line);
        // Only the exact spelling Fld passes, whereas the table filter above ignores case. The
        // parsed number serves as a test; the key takes the digits as written.
        if (!e || !DBNamesFieldNumber(*e)) return std::nullopt;
        return TEntry{std::in_place, "_Fld" + std::string(e->Number), DisplayName(mngr, AsciiUpper(e->Guid))};
    });
}

std::string FindObjectName(const THashedStringList& tableNames, std::string_view tableName) {
    const std::size_t u = ObjectUnderscore(tableName);
    return tableNames.Value(u == std::string_view::npos ? tableName : tableName.substr(u));
}

// For a name without a second underscore this and FindObjectName look up the same key, the whole
// name.
std::string FindOwnerName(const THashedStringList& tableNames, std::string_view tableName) {
    const std::size_t u = ObjectUnderscore(tableName);
    return tableNames.Value(u == std::string_view::npos ? tableName : tableName.substr(0, u));
}

} // namespace morvane
