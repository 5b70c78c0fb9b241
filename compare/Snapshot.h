#pragma once
// A saved report read back for a comparison: the file facts, every table
// with its figures and object, and the groups of the row tree.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/Figures.h"

namespace morvane {
class TAnalysis;
}

namespace morvane::diff {

// A snapshot that cannot be read: the message names the file and, for bad
// JSON, the line and column of the first error.
class ESnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TSnapshotTable {
    std::string Name;
    std::string Object;
    TFigures Values{};
    // Index into TSnapshot::Groups of the group row the table sits under; -1
    // for a table with a top-level row of its own.
    int Group = -1;
};

// A group row of the report: the table and object of its top-level row.
struct TSnapshotGroup {
    std::string Name;
    std::string Object;
};

struct TSnapshot {
    int Format = 0;
    std::string File;
    std::string Version;
    uint64_t FileSize = 0;
    uint64_t PageSize = 0;
    uint64_t PageCount = 0;
    std::string FileTime;   // ISO 8601 UTC; empty when unknown
    std::string AnalysedAt; // ISO 8601 UTC
    bool AnalysedDeleted = false;
    // Figures every table carries (optional ones only when all tables have them).
    TFigureMask Figures = kRequiredFigures;
    std::vector<TSnapshotTable> Tables; // root order
    std::vector<TSnapshotGroup> Groups;
    // File-level figures, in report order: file_size, page_count and, with
    // the free-space accounting, its page and byte counts and the parts of
    // the file ("parts.ID": the part's id, or for a part without one the id
    // its label had in format 1, else the label itself).
    std::vector<std::pair<std::string, uint64_t>> FileFigures;
    // The display label of each part ("parts.ID" -> label), as this side wrote it.
    std::vector<std::pair<std::string, std::string>> PartLabels;

    // The label of a part's key; empty when this side has none.
    std::string_view PartLabel(std::string_view key) const;
};

// Parses a saved report. source names it in messages ("old.json").
// Throws ESnapshotError.
TSnapshot ParseSnapshot(std::string_view json, const std::string& source);
TSnapshot LoadSnapshotFile(const std::string& path);

// The snapshot of an analysis, as its saved report would read back.
TSnapshot SnapshotOf(const TAnalysis& analysis);

// Line and column (1-based) of a byte offset in text.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset);

} // namespace morvane::diff
