#pragma once
// A snapshot of the result tree as the exports see it: the rows in display
// order with their depth, the visible columns in display order, and the view
// settings that change the cell texts.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/KindTotals.h"
#include "render/PieceText.h"
#include "analysis/Rows.h"

namespace morvane {

enum class TAlign { Left, Right, Center };

struct TExportRow {
    const TRowNode* Node = nullptr;
    // 0 for a top-level row, 1 for a row below a group row, and so on.
    int Level = 0;
};

struct TExportColumn {
    // Column identity (TColumn); the title comes from ColumnInfo.
    int Column = colTable;
    int Width = 0; // pixels
    TAlign Align = TAlign::Left;
};

// Look of the HTML and RTF renderings. Heights and widths are screen pixels.
struct TExportStyle {
    std::string FontName = "Segoe UI";
    int FontSize = 9; // points
    bool HeaderBold = true;
    int HeaderHeight = 22;
    int RowHeight = 18;
    int Margin = 4; // cell padding
    int PixelsPerInch = 96;
};

// One line of the file-level summary that follows the table in every
// export: a label, a figure (bytes or a count) with its unit, and a note
// (the share of the file). A line without a figure carries its whole text in
// Note (a problem found in the file).
//
// The summary is a list of sections, each opened by a Heading line (the
// first section may have none); a Total line closes the lines above it in
// its section and is set apart (bold, a rule above). Every renderer writes
// the lines in order, so a new section is a heading and its lines appended.
enum class TSummaryRole { Line, Heading, Total };

struct TSummaryLine {
    std::string Label;
    std::optional<uint64_t> Value;
    std::string Unit;
    std::string Note;
    // The share of the file as a fraction (0.027 for "2,7 %"): formats with
    // numbers (the workbook, the CSV file) write it as a number.
    std::optional<double> Share{};
    TSummaryRole Role = TSummaryRole::Line;
};

// A share line: "Label: 1 234 байт (2,7 %)", the share also as a number.
TSummaryLine ShareLine(std::string label, uint64_t bytes, uint64_t whole, TSummaryRole role = TSummaryRole::Line);
TSummaryLine HeadingLine(std::string label);

// One entry of the section that closes every export (the advice): a title
// line and a paragraph of text.
struct TExportNote {
    std::string Title;
    std::string Text;
};

// The line as one text: "Label: 1 234 байт (2,6 %)".
std::string SummaryText(const TSummaryLine& line, bool separate);

// The last component of a path, after either separator.
std::string FileNameOf(std::string_view path);

// The analysis time as "2027-01-15 10:20:00" in local time.
std::string AnalysisTimeText(std::time_t t);

// The program and its version, for document properties and page footers.
std::string ProgramVersion();

// Columns of the flat table beside the tree's: the kind of the table's
// object ("Вид") and the role of a sub-table ("Роль").
inline constexpr int colKind = 100;
inline constexpr int colRole = 101;

struct TExportView {
    std::vector<TExportRow> Rows;
    std::vector<TExportColumn> Columns;
    // Deepest level of the whole tree: the tree column spans DeepestLevel + 1
    // table columns in every format.
    int DeepestLevel = 0;
    // The column that carries the tree structure, wherever it stands.
    int TreeColumn = colTable;
    // Thousands separated in number cells.
    bool Separate = true;
    // The decimal separator of shares ("% файла") where the reader's locale
    // decides it (the clipboard); empty: each format's own.
    std::string DecimalPoint{};
    // The plain build's variant of the renderings.
    bool Plain = false;
    // Threads that may make the text report's lines at once (1: the calling
    // thread alone); the lines come out the same either way.
    unsigned Threads = 1;
    // The flat table for spreadsheets (MakeFlatView): one row per table,
    // the object, its kind, the role and the purpose in columns of their own.
    bool Flat = false;
    // The database file shown, as given: the HTML page names it in its body
    // and its title gives the file name; the workbook names its sheet after it.
    std::string FilePath{};
    // When the analysis ran (0: unknown): the workbook's properties.
    std::time_t AnalysedAt = 0;
    // The file-level summary written after the table; none without one.
    std::vector<TSummaryLine> Summary{};
    // Totals by kind of object, a section after the table in the exports of
    // the whole tree; none for copied rows.
    TKindTotals Kinds{};
    // The closing section after the summary: its heading and entries; none
    // when the heading is empty.
    std::string NotesHeading{};
    std::vector<TExportNote> Notes{};
    TExportStyle Style;
    // Markup the HTML page shows above its table (the treemap picture); the
    // table itself, and so the clipboard's HTML, never carries it.
    std::string Picture{};
    // Or the same markup written piece by piece as the page reaches it (a
    // picture of many tables is megabytes); used instead of Picture when set.
    std::function<void(const TPutPiece& put)> WritePicture{};
};

struct TViewOptions {
    bool Separate = true;
    // Columns 6-9 (6-7 in the plain build) shown by the deleted-record switch.
    bool ShowDeleted = true;
    // The free-space column 10 after the others.
    bool WithFree = false;
    // The on-disk size and its share of the file after "Всего".
    bool WithDisk = false;
    // "Назначение" after "Объект 1С".
    bool WithPurpose = false;
    // The totals by kind after the table (Kinds).
    bool WithKinds = false;
    bool Plain = false;
    std::string FilePath{};
    std::time_t AnalysedAt = 0;
    std::vector<TSummaryLine> Summary{};
};

// Titles and texts of the exports' columns, the flat table's included. In
// the flat table "Объект 1С" names the owner of a table without an object of
// its own and "Назначение" holds only what the table is for (the role has
// its column).
std::string_view ExportColumnTitle(int column);
bool ExportTextColumn(int column);
std::string ExportCellText(const TExportView& view, const TRowRecord& row, int column, bool separate);

// The flat table of view: every table once, no group rows, at level 0;
// "Вид", "Таблица", "Объект 1С", "Роль", "Назначение", then view's figures.
// Filters and pivot tables then count each table once.
TExportView MakeFlatView(const TExportView& view);

// A cell's text as the view shows it: CellText with the view's thousands
// switch, a share with the view's decimal separator when it has one.
std::string ViewCellText(const TExportView& view, const TRowRecord& row, int column, bool separate);

// Every row of the tree depth-first, groups expanded. The rows point into the
// tree, so a temporary tree is refused.
std::vector<TExportRow> AllRows(const TRowTree& tree);
std::vector<TExportRow> AllRows(TRowTree&&) = delete;

// The column as the tree starts with it: its width and alignment.
TExportColumn DefaultColumn(int column);

// The view of the whole tree with the columns in their initial order.
TExportView MakeExportView(const TRowTree& tree, const TViewOptions& options = {});
TExportView MakeExportView(TRowTree&&, const TViewOptions& = {}) = delete;

} // namespace morvane
