#include "render/XlsxExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <xlsxwriter.h>

#include "analysis/FormatNumber.h"
#include "render/SheetName.h"
#include "lowlevel/Utf8.h"
#include "render/SheetWidth.h"

namespace morvane {

namespace {
constexpr int kMaxOutlineLevel = 7; // Excel's limits
constexpr std::size_t kMaxCellChars = 32767;

constexpr double kMaxWidth = 120;    // a column wider than this is of no use on screen
constexpr double kMaxTextWidth = 60; // a longer "Назначение" wraps in its cell
constexpr double kMinWidth = 6;
constexpr double kLineHeight = 15; // points, one line of the standard font

// A cell holds at most kMaxCellChars characters; a longer name is cut there
// rather than failing the whole export.
std::string CellString(std::string_view text) {
    std::u32string chars = DecodeUtf8(text);
    if (chars.size() > kMaxCellChars) chars.resize(kMaxCellChars);
    std::string out;
    out.reserve(text.size());
    for (char32_t c : chars) AppendUtf8(out, c);
    return out;
}

// A custom property holds at most 255 characters (a longer one fails the
// whole workbook): a long path is cut, at a character's start, to 255 bytes.
std::string PropertyText(const std::string& text) {
    std::size_t cut = std::min<std::size_t>(text.size(), 255);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

// Lines a wrapped title takes in a column of the given width.
int WrappedLines(std::string_view title, double width) {
    const double room = std::max(1.0, (width - 1) / 1.2);
    int lines = 1;
    double used = 0;
    std::size_t start = 0;
    const std::string text(title);
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const double word = double(Utf8Length(std::string_view(text).substr(start, end - start)));
        if (used > 0 && used + 1 + word > room) {
            ++lines;
            used = word;
        } else {
            used += (used > 0 ? 1 : 0) + word;
        }
        start = end + 1;
    }
    return lines;
}

struct TSheetLayout {
    std::vector<lxw_col_t> First; // first sheet column of each view column
    std::vector<double> Widths;   // per sheet column
    std::vector<bool> Wraps;      // per view column: its texts wrap
    lxw_col_t FirstFigure = 0;    // the sheet column after the leading name columns
};

// Each sheet column as wide as what it holds: text measured as text, figures
// as their digits. The tree column's sheet columns hold the names of one
// level each; a name runs on over the empty cells to its right, so a level's
// column only needs what its names need beyond the deeper levels' columns.
// A text column is no wider than kMaxTextWidth: longer texts wrap there.
TSheetLayout Layout(const TExportView& view, int deepest) {
    TSheetLayout l;
    lxw_col_t next = 0;
    bool leading = true;
    for (const TExportColumn& col : view.Columns) {
        l.First.push_back(next);
        if (leading && !ExportTextColumn(col.Column)) {
            l.FirstFigure = next;
            leading = false;
        }
        next += col.Column == view.TreeColumn ? deepest + 1 : 1;
    }
    if (leading) l.FirstFigure = 0;
    l.Widths.assign(next, kMinWidth);
    l.Wraps.assign(view.Columns.size(), false);

    for (std::size_t i = 0; i < view.Columns.size(); ++i) {
        const int column = view.Columns[i].Column;
        const lxw_col_t at = l.First[i];
        // The title wraps at its spaces: its longest word sets the minimum.
        // Readers also break a line after a hyphen ("удал-" over "х"), so a
        // title with one is given its whole width on one line.
        const std::string_view title = ExportColumnTitle(column);
        const bool hyphen = title.find('-') != std::string_view::npos;
        l.Widths[at] = std::max(l.Widths[at], SheetTextWidth(hyphen ? Utf8Length(title) : LongestWord(title), true));
        if (column == view.TreeColumn) {
            std::vector<std::size_t> longest(deepest + 1, 0);
            for (const TExportRow& row : view.Rows) {
                const int level = std::clamp(row.Level, 0, deepest);
                longest[level] = std::max(longest[level], Utf8Length(row.Node->Row.TableName));
            }
            double after = 0;
            for (int level = deepest; level >= 0; --level) {
                const double need = longest[level] ? SheetTextWidth(longest[level]) - after : 0;
                l.Widths[at + level] = std::max(l.Widths[at + level], need);
                after += l.Widths[at + level];
            }
        } else if (ExportTextColumn(column)) {
            std::size_t longest = 0;
            for (const TExportRow& row : view.Rows)
                longest = std::max(longest, Utf8Length(ExportCellText(view, row.Node->Row, column, false)));
            // Names have no spaces to wrap at: only prose ("Назначение") wraps.
            const double most = column == colPurpose ? kMaxTextWidth : kMaxWidth;
            const double need = SheetTextWidth(longest);
            l.Wraps[i] = need > most;
            l.Widths[at] = std::max(l.Widths[at], std::min(need, most));
        } else {
            std::size_t longest = 0;
            for (const TExportRow& row : view.Rows)
                longest = std::max(longest, Utf8Length(CellText(row.Node->Row, column, view.Separate)));
            l.Widths[at] = std::max(l.Widths[at], double(longest) + 2);
        }
    }
    for (double& w : l.Widths) w = std::min(std::round(w * 4) / 4, kMaxWidth);
    return l;
}

lxw_datetime DateTimeOf(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, double(tm.tm_sec)};
}

// References to a sheet ('1Cv8.1CD'!$1:$1 in the print titles and the
// filter range) need the name in quotes when it begins with a digit; the
// library quotes only names with characters other than letters, digits, "_"
// and ".", and Excel asks to repair a workbook with "1Cv8.1CD!$1:$1". So the
// name the library keeps for references is set quoted here.
void QuoteForReferences(lxw_worksheet* ws, const std::string& name) {
    if (!ws || name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])) || !ws->quoted_name ||
        ws->quoted_name[0] == '\'')
        return;
    std::string quoted = "'";
    for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted += "'";
    char* copy = static_cast<char*>(std::malloc(quoted.size() + 1));
    if (!copy) return;
    std::memcpy(copy, quoted.c_str(), quoted.size() + 1);
    std::free(ws->quoted_name); // the library allocated it and frees it with free()
    ws->quoted_name = copy;
}
} // namespace

void WriteXlsx(const TExportView& view, TWorkbook& book) {
    const std::string sheetName = TableSheetName(view.FilePath);
    lxw_worksheet* ws = book.AddSheet(sheetName.c_str());
    QuoteForReferences(ws, sheetName);
    lxw_worksheet* summary = book.AddSheet(kSummarySheet);
    lxw_format* header = book.AddFormat();
    lxw_format* number = book.AddFormat();
    lxw_format* when = book.AddFormat();
    format_set_bold(header);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    // Built-in formats 3 ("#,##0") and 1 ("0"): every reader knows them by
    // number, without a format table entry of the workbook's own.
    format_set_num_format_index(number, view.Separate ? 3 : 1);
    format_set_num_format(when, "yyyy-mm-dd hh:mm:ss");
    // The share of the file: percent with one decimal.
    lxw_format* share = book.AddFormat();
    format_set_num_format(share, "0.0");
    lxw_format* percent = book.AddFormat();
    lxw_format* boldNumber = book.AddFormat();
    format_set_num_format(percent, "0.0%");
    format_set_num_format_index(boldNumber, view.Separate ? 3 : 1);
    format_set_bold(boldNumber);

    auto check = [&](lxw_error e) { book.Check(e); };
    auto text = [&](lxw_worksheet* sheet, lxw_row_t r, lxw_col_t c, std::string_view s, lxw_format* f) {
        if (s.empty()) return;
        check(worksheet_write_string(sheet, r, c, CellString(s).c_str(), f));
    };

    const int deepest = std::max(0, view.DeepestLevel);
    const TSheetLayout layout = Layout(view, deepest);
    const std::vector<lxw_col_t>& first = layout.First;

    int headerLines = 1;
    for (std::size_t i = 0; i < view.Columns.size(); ++i) {
        const std::string_view title = ExportColumnTitle(view.Columns[i].Column);
        text(ws, 0, first[i], title, header);
        headerLines = std::max(headerLines, WrappedLines(title, layout.Widths[first[i]]));
    }
    check(worksheet_set_row(ws, 0, kLineHeight * headerLines, header));

    // Group rows in bold; long texts wrap at the top of their cell.
    lxw_format* groupText = book.AddFormat();
    lxw_format* groupNumber = book.AddFormat();
    lxw_format* groupShare = book.AddFormat();
    lxw_format* wrapped = book.AddFormat();
    format_set_bold(groupText);
    format_set_bold(groupNumber);
    format_set_num_format_index(groupNumber, view.Separate ? 3 : 1);
    format_set_bold(groupShare);
    format_set_num_format(groupShare, "0.0");
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);

    lxw_row_t r = 1;
    for (std::size_t n = 0; n < view.Rows.size(); ++n) {
        const TExportRow& row = view.Rows[n];
        const int level = std::clamp(row.Level, 0, deepest);
        const bool group = n + 1 < view.Rows.size() && view.Rows[n + 1].Level > row.Level;
        for (std::size_t i = 0; i < view.Columns.size(); ++i) {
            const int column = view.Columns[i].Column;
            if (ExportTextColumn(column)) {
                const lxw_col_t at = first[i] + (column == view.TreeColumn ? level : 0);
                text(ws, r, at, ExportCellText(view, row.Node->Row, column, false),
                     group             ? groupText
                     : layout.Wraps[i] ? wrapped
                                       : nullptr);
            } else {
                const double value = ColumnNumber(row.Node->Row, column);
                lxw_format* f = column == colShare ? (group ? groupShare : share) : (group ? groupNumber : number);
                check(worksheet_write_number(ws, r, first[i], value, f));
            }
        }
        if (row.Level > 0) {
            lxw_row_col_options outline{};
            outline.level = static_cast<uint8_t>(std::min(row.Level, kMaxOutlineLevel));
            check(worksheet_set_row_opt(ws, r, LXW_DEF_ROW_HEIGHT, nullptr, &outline));
        }
        ++r;
    }

    for (std::size_t c = 0; c < layout.Widths.size(); ++c)
        check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), layout.Widths[c], nullptr));

    // The titles and the name columns stay in view.
    worksheet_freeze_panes(ws, 1, layout.FirstFigure);
    // Outline buttons shown, each group's button on its group row above it.
    worksheet_outline_settings(ws, 1, 0, 1, 0);
    if (!layout.Widths.empty()) check(worksheet_autofilter(ws, 0, 0, r - 1, lxw_col_t(layout.Widths.size() - 1)));
    // Printed landscape, one page wide however long, the titles on every page.
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    check(worksheet_repeat_rows(ws, 0, 0));

    // The second sheet: which file, when, by what, and the file-level summary.
    const std::time_t analysed = view.AnalysedAt ? view.AnalysedAt : std::time(nullptr);
    lxw_datetime at = DateTimeOf(analysed);
    lxw_row_t s = 0;
    text(summary, s, 0, "База данных", nullptr);
    text(summary, s++, 1, view.FilePath, nullptr);
    text(summary, s, 0, "Время анализа", nullptr);
    check(worksheet_write_datetime(summary, s++, 1, &at, when));
    text(summary, s, 0, "Программа", nullptr);
    text(summary, s++, 1, ProgramVersion(), nullptr);
    std::size_t labels = Utf8Length("Время анализа");
    if (!view.Summary.empty()) ++s;
    // A heading opens a section after an empty row; headings and totals
    // are bold; a share is a number in percent.
    for (const TSummaryLine& line : view.Summary) {
        const bool heading = line.Role == TSummaryRole::Heading;
        if (heading && s > 0) ++s;
        text(summary, s, 0, line.Label, line.Role == TSummaryRole::Line ? nullptr : header);
        labels = std::max(labels, Utf8Length(line.Label));
        if (line.Value)
            check(worksheet_write_number(summary, s, 1, double(*line.Value),
                                         line.Role == TSummaryRole::Total ? boldNumber : number));
        text(summary, s, 2, line.Unit, nullptr);
        if (line.Share)
            check(worksheet_write_number(summary, s, 3, *line.Share, percent));
        else
            text(summary, s, 3, line.Note, nullptr);
        ++s;
    }
    if (!view.Kinds.Kinds.empty()) {
        ++s;
        for (std::size_t c = 0; c < std::size(kKindTotalsColumns); ++c)
            text(summary, s, static_cast<lxw_col_t>(c), kKindTotalsColumns[c], nullptr);
        ++s;
        for (const TKindTotal& k : view.Kinds.Kinds) {
            text(summary, s, 0, k.Kind, nullptr);
            labels = std::max(labels, Utf8Length(k.Kind));
            check(worksheet_write_number(summary, s, 1, double(k.Tables), number));
            check(worksheet_write_number(summary, s, 2, double(k.Total), number));
            check(worksheet_write_number(summary, s, 3, double(k.Disk), number));
            const double share =
                view.Kinds.FileBytes ? std::round(1000.0 * double(k.Disk) / double(view.Kinds.FileBytes)) / 10.0 : 0.0;
            check(worksheet_write_number(summary, s, 4, share, nullptr));
            ++s;
        }
    }
    // The closing section: the heading, then per entry its title and, on the
    // row below, its text (running on over the empty cells to its right).
    if (!view.NotesHeading.empty()) {
        lxw_format* bold = book.AddFormat();
        format_set_bold(bold);
        text(summary, ++s, 0, view.NotesHeading, bold);
        ++s;
        for (const TExportNote& n : view.Notes) {
            text(summary, s++, 0, n.Title, bold);
            text(summary, s++, 0, n.Text, nullptr);
        }
    }
    check(worksheet_set_column(summary, 0, 0, std::min(SheetTextWidth(labels), kMaxWidth), nullptr));
    check(worksheet_set_column(summary, 1, 1, 20, nullptr));
    // The path runs on over the empty cells to its right: printed on one
    // page wide with it.
    worksheet_set_landscape(summary);
    worksheet_fit_to_pages(summary, 1, 0);

    const std::string fileName = FileNameOf(view.FilePath);
    const std::string generator = ProgramVersion();
    const std::string comments = view.FilePath + "\n" + AnalysisTimeText(analysed) + "\n" + generator;
    lxw_doc_properties props{};
    props.title = const_cast<char*>(fileName.c_str());
    props.subject = const_cast<char*>("Размеры объектов базы");
    props.comments = const_cast<char*>(comments.c_str());
    props.created = analysed;
    check(workbook_set_properties(book.get(), &props));
    if (!view.FilePath.empty())
        check(workbook_set_custom_property_string(book.get(), "База данных", PropertyText(view.FilePath).c_str()));
    check(workbook_set_custom_property_datetime(book.get(), "Время анализа", &at));
    check(workbook_set_custom_property_string(book.get(), "Программа", generator.c_str()));
}

} // namespace morvane
