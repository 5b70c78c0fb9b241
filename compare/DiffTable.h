#pragma once
// The comparison laid out as a table of cells, for the text, CSV, HTML and
// Excel renderings: "Таблица", "Объект 1С", "Статус", then per figure both
// sides carry its value in the older snapshot ("было"), in the newer one
// ("стало"), its change and the change in percent of the older value. A side
// without the table has no value.
#include <optional>
#include <string>
#include <vector>

#include "compare/Diff.h"

namespace morvane::diff {

enum class TCellKind { Name, Object, Status, OldValue, Value, Delta, Percent };

// A figure column: right-aligned, a number in spreadsheets.
bool IsFigure(TCellKind kind);

struct TDiffColumn {
    std::string Title;
    TCellKind Kind = TCellKind::Name;
    int Figure = -1;
};

struct TDiffCell {
    std::string Text;             // as the text rendering shows it
    std::optional<double> Number; // the number itself, for spreadsheets (percent as a fraction)
    int Sign = 0;                 // of a change: 1 growth, -1 shrink
};

struct TDiffTableRow {
    int Level = 0;
    bool Group = false;
    TStatus Status = TStatus::Same;
    std::vector<TDiffCell> Cells;
};

struct TFileLineRow {
    std::string Title;
    TDiffCell Old, New, Delta, Percent;
};

struct TDiffTableOptions {
    bool Grouped = true;      // group rows with their tables below them; false: the flat list
    bool Separate = true;     // thousands separated
    bool ChangedOnly = false; // leave out the rows without any change
    // For a terminal: "Всего" in full (было, стало, change in bytes and in
    // percent), of the other figures only the change.
    bool Compact = false;
    // "+" before growth; without it (for spreadsheets) a change is a plain
    // signed number.
    bool PlusSign = true;
};

struct TDiffTable {
    std::vector<TDiffColumn> Columns;
    std::vector<TDiffTableRow> Rows;
    int DeepestLevel = 0;
    std::vector<TFileLineRow> FileLines;
    std::string OldTitle, NewTitle; // the two sides: file and time of analysis
    std::string OldFile, NewFile;   // the two sides' files as given
};

TDiffTable MakeDiffTable(const TDiff& diff, const TDiffTableOptions& options = {});

// "+1 234", "-56", "0" ("1 234" without the plus sign).
std::string FormatDelta(int64_t delta, bool separate, bool plusSign = true);
// The change in percent of old, one decimal and a decimal comma: "+12,5 %";
// empty when old is 0 or absent.
std::string FormatPercent(const TChange& c, bool plusSign = true);
// The title of a file-level figure: "Размер файла", ...; a part of the file
// ("parts.ID") is shown by its label (the id when it has none).
std::string FileLineTitle(const std::string& key, std::string_view partLabel = {});

} // namespace morvane::diff
