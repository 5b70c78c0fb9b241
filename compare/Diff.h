#pragma once
// The comparison of two snapshots of a database: every table matched by name
// (ignoring ASCII case) with its figures on both sides, the group rows of the
// newer side with their sums, and the file-level figures.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lowlevel/AsciiCase.h"
#include "compare/Figures.h"
#include "compare/Snapshot.h"

namespace morvane::diff {

enum class TStatus { Same, Changed, New, Gone, OwnerChanged };

// "same", "changed", "new", "gone", "owner-changed".
std::string_view StatusKey(TStatus s);
// The status as the comparison's tables show it to a reader.
std::string_view StatusTitle(TStatus s);

// One figure on both sides; none for a side where the table is absent.
struct TChange {
    std::optional<uint64_t> Old, New;
    // New - Old, an absent side counting as 0.
    int64_t Delta() const { return static_cast<int64_t>(New.value_or(0) - Old.value_or(0)); }
};

struct TDiffEntry {
    std::string Name;      // the newer side's spelling when both have the table
    std::string Object;    // the newer side's object, else the older one's
    std::string OldObject; // the older side's object (empty when it has none)
    TStatus Status = TStatus::Same;
    // The figures on each side (zero where the side has no such table).
    TFigures OldValues{}, NewValues{};
    bool HasOld = false, HasNew = false;
    bool IsGroup = false;

    TChange Value(int figure) const {
        const auto f = static_cast<std::size_t>(figure);
        return {HasOld ? std::optional<uint64_t>(OldValues[f]) : std::nullopt,
                HasNew ? std::optional<uint64_t>(NewValues[f]) : std::nullopt};
    }
};

// A row of the grouped list: a table (an index into TDiff::Tables) or a
// group row over the rows below it. TDiff::Entry gives the figures of either.
struct TDiffRow {
    int Table = -1;                    // -1 for a group row
    std::shared_ptr<TDiffEntry> Group; // a group row's own entry
    std::vector<TDiffRow> Children;
};

// A file-level figure on both sides, such as the file's size or free pages.
struct TFileLine {
    std::string Key;
    TChange Value;
};

// How the rows are ordered: by the change of a figure, largest growth first,
// or by name or object, ascending.
struct TSortKey {
    enum class TBy { Figure, Name, Object } By = TBy::Figure;
    int Figure = figTotal;
};
// "total", "data_size", ... (the figure keys), "name", "object"; none for
// anything else.
std::optional<TSortKey> ParseSortKey(std::string_view text);

struct TDiff {
    TSnapshot Old, New; // file facts; their table lists are left empty
    // Figures both sides carry.
    TFigureMask Figures = kRequiredFigures;
    std::vector<TDiffEntry> Tables; // flat, sorted
    std::vector<TDiffRow> Rows;     // grouped, each list sorted
    std::vector<TFileLine> FileLines;
    // Table name (ASCII case ignored) -> index into Tables, kept by SortDiff.
    // Its keys view the names in Tables, so a comparison is moved, never copied.
    std::unordered_map<std::string_view, std::size_t, TAsciiFoldHash, TAsciiFoldEqual> ByName;

    TDiff() = default;
    TDiff(TDiff&&) = default;
    TDiff& operator=(TDiff&&) = default;
    TDiff(const TDiff&) = delete;
    TDiff& operator=(const TDiff&) = delete;

    bool HasFigure(int f) const { return (Figures & Bit(f)) != 0; }
    const TDiffEntry& Entry(const TDiffRow& r) const {
        return r.Table >= 0 ? Tables[static_cast<std::size_t>(r.Table)] : *r.Group;
    }
};

TDiff Compare(TSnapshot older, TSnapshot newer, const TSortKey& sort = {});

// Sorts the flat list and every list of rows again.
void SortDiff(TDiff& diff, const TSortKey& sort);

// Per table, the change of every figure, for views that colour by growth
// (keyed by the table name in lower-case ASCII).
const TDiffEntry* FindTable(const TDiff& diff, std::string_view tableName);

} // namespace morvane::diff
