/*
 * Turns a finished comparison table into four outputs: aligned text, CSV, HTML and an Excel
 * workbook. Each renderer makes one pass over the rows and then one over the file-level lines, and
 * nothing is computed here beyond layout, escaping and formatting. The column's kind decides
 * alignment and number format, and the row's level decides how far the name is shifted. The first
 * three build and return a string. The workbook is assembled in memory by libxlsxwriter and
 * reaches the disk only at the final close, so errors gathered before that cost no file.
 */
#include "DiffRender.h"

#include <algorithm>
#include <filesystem>

#include <xlsxwriter.h>

#include "ExportError.h"
#include "HtmlExport.h"
#include "TextExport.h"
#include "Utf8.h"

namespace morvane::diff {

namespace {
constexpr std::size_t kIndent = 2;
constexpr std::string_view kGap = "  ";

// Doubles as the test for a figure column: CSV skips the formula guard for these kinds, and HTML
// gives their cells the number class.
bool RightAligned(TCellKind k) { return k == TCellKind::Value || k == TCellKind::Delta || k == TCellKind::Percent; }

// Each control byte becomes one space, so a line break or tab inside a name cannot split a row or
// upset the padding. The cast matters where char is signed: without it the bytes of UTF-8
// sequences would be negative and be blanked too.
std::string Printable(std::string_view text) {
    std::string out = ValidUtf8(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// Aligned lines of cells; rule after the first line.
std::string Aligned(const std::vector<std::vector<std::string>>& lines, const std::vector<bool>& right) {
    // The first line fixes the column count, so every later line, and right, must hold at least
    // that many entries.
    if (lines.empty()) return {};
    const std::size_t n = lines[0].size();
    std::vector<std::size_t> widths(n, 0);
    // Widths are counted in characters, not bytes: a Cyrillic letter takes two bytes in UTF-8 and
    // would otherwise get too little padding.
    for (const auto& cells : lines)
        for (std::size_t i = 0; i < n; ++i) widths[i] = std::max(widths[i], Utf8Length(cells[i]));
    std::string out;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        std::string line;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) line += kGap;
            const std::size_t len = Utf8Length(lines[r][i]);
            const std::size_t pad = widths[i] > len ? widths[i] - len : 0;
            if (right[i]) line.append(pad, ' ');
            line += lines[r][i];
            if (!right[i]) line.append(pad, ' ');
        }
        // Drops the padding of a left-aligned last column. For a line of nothing but spaces the
        // search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
        if (r == 0) {
            // The rule spans all columns and the gaps between them: widths 10, 4 and 6 give 10 + 2
            // + 4 + 2 + 6 = 24 dashes.
            std::size_t rule = 0;
            for (std::size_t i = 0; i < n; ++i) rule += widths[i] + (i ? kGap.size() : 0);
            out.append(rule, '-');
            out += '\n';
        }
    }
    return out;
}

// The order must match the Title, Old, New, Delta, Percent order in which each renderer writes a
// file-level line. The count of five is also written out in the loops and lists that use it.
const char* const kFileHeader[] = {"Показатель", "Было", "Стало", "Изменение", "Изменение, %"};

std::string Message(const std::string& path, lxw_error error) {
    return "Ошибка записи книги Excel [" + path + "]: " + lxw_strerror(error);
}
} // namespace

std::string RenderDiffText(const TDiffTable& t) {
    std::string out = "Было:  " + Printable(t.OldTitle) + "\nСтало: " + Printable(t.NewTitle) + "\n\n";
    std::vector<std::vector<std::string>> lines;
    std::vector<bool> right;
    std::vector<std::string> header;
    for (const TDiffColumn& c : t.Columns) {
        header.push_back(c.Title);
        right.push_back(RightAligned(c.Kind));
    }
    lines.push_back(std::move(header));
    for (const TDiffTableRow& r : t.Rows) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < r.Cells.size(); ++i) {
            std::string text = Printable(r.Cells[i].Text);
            // The indent goes in before Aligned measures the cells, so the name column widens for
            // deep rows; level 3 gives 6 spaces.
            if (i == 0 && r.Level > 0) text.insert(0, static_cast<std::size_t>(r.Level) * kIndent, ' ');
            cells.push_back(std::move(text));
        }
        lines.push_back(std::move(cells));
    }
    out += Aligned(lines, right);
    out += "\n";
    lines.clear();
    lines.push_back({kFileHeader[0], kFileHeader[1], kFileHeader[2], kFileHeader[3], kFileHeader[4]});
    for (const TFileLineRow& l : t.FileLines)
        lines.push_back({l.Title, l.Old.Text, l.New.Text, l.Delta.Text, l.Percent.Text});
    out += Aligned(lines, {false, true, true, true, true});
    return out;
}

std::string RenderDiffCsv(const TDiffTable& t, std::string_view separator) {
    // An empty separator falls back to a comma, as the cells would otherwise run together.
    const std::string sep = separator.empty() ? std::string(",") : std::string(separator);
    const int deepest = t.DeepestLevel;
    // A UTF-8 byte-order mark: without it Excel reads the file in the ANSI
    // code page.
    std::string out = "\xEF\xBB\xBF";
    // The name column takes DeepestLevel + 1 cells, the name in the cell of
    // its level, as the report's CSV lays out the tree.
    auto line = [&](const std::vector<std::string>& cells, int level) {
        // Each line spends deepest separators inside the name column whatever its level, which
        // keeps the figures in the same columns. With deepest 2 and level 1 a row comes out as
        // ",name,,value", and the header at level 0 as "title,,,value".
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += sep;
            const int before = i == 0 ? level : 0;
            const int after = i == 0 ? deepest - level : 0;
            for (int k = 0; k < before; ++k) out += sep;
            out += QuoteCell(cells[i], sep);
            for (int k = 0; k < after; ++k) out += sep;
        }
        out += "\r\n";
    };
    std::vector<std::string> header;
    for (const TDiffColumn& c : t.Columns) header.push_back(c.Title);
    line(header, 0);
    for (const TDiffTableRow& r : t.Rows) {
        std::vector<std::string> cells;
        // Names come from the file: one that begins like a formula is
        // guarded. Figures are numbers (a leading "-" is a negative one).
        for (std::size_t i = 0; i < r.Cells.size(); ++i)
            cells.push_back(RightAligned(t.Columns[i].Kind) ? r.Cells[i].Text : GuardFormula(r.Cells[i].Text));
        // A level beyond deepest would put out extra separators and push the figures to the right,
        // so it is capped.
        line(cells, std::min(r.Level, deepest));
    }
    out += "\r\n";
    // File-level lines have no tree, so their title takes a single cell and these columns do not
    // line up with those above.
    auto plain = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += sep;
            out += QuoteCell(cells[i], sep);
        }
        out += "\r\n";
    };
    plain({kFileHeader[0], kFileHeader[1], kFileHeader[2], kFileHeader[3], kFileHeader[4]});
    for (const TFileLineRow& l : t.FileLines) plain({l.Title, l.Old.Text, l.New.Text, l.Delta.Text, l.Percent.Text});
    return out;
}

std::string RenderDiffHtml(const TDiffTable& t) {
    std::string h;
    // Ends a line of the page. The pieces of a table row are added to h directly, and line then
    // closes the row, so each row stays on one line of the source.
    auto line = [&h](std::string_view text) {
        h += text;
        h += "\r\n";
    };
    // A number cell: right-aligned, and coloured by the sign of its change.
    auto numberClass = [](const TDiffCell& c) -> std::string_view {
        return c.Sign > 0 ? " class=\"grow n\"" : c.Sign < 0 ? " class=\"shrink n\"" : " class=\"n\"";
    };
    auto textClass = [](const TDiffCell& c) -> std::string_view {
        return c.Sign > 0 ? " class=\"grow\"" : c.Sign < 0 ? " class=\"shrink\"" : "";
    };
    line("<!DOCTYPE html>");
    line("<html lang=\"ru\">");
    line("<head>");
    line("  <meta charset=\"utf-8\">");
    line("  <title>" + HtmlEscape(t.OldTitle + " → " + t.NewTitle) + "</title>");
    line("  <style>body{font-family:'Segoe UI',sans-serif;font-size:9pt}"
         "table{border-collapse:collapse;margin-bottom:1em}"
         "th,td{border:1px solid #C0C0C0;padding:1px 4px}th{background:#F0F0F0}"
         "td.n{text-align:right;white-space:nowrap}tr.group td{background:#FFFFD9}"
         "td.grow{background:#FFD8C8}td.shrink{background:#D4E4FF}</style>");
    line("</head>");
    line("<body>");
    line("<p>Было: " + HtmlEscape(t.OldTitle) + "<br>Стало: " + HtmlEscape(t.NewTitle) + "</p>");
    line("<table>");
    h += "<tr>";
    for (const TDiffColumn& c : t.Columns) h += "<th>" + HtmlEscape(c.Title) + "</th>";
    line("</tr>");
    for (const TDiffTableRow& r : t.Rows) {
        h += r.Group ? "<tr class=\"group\">" : "<tr>";
        for (std::size_t i = 0; i < r.Cells.size(); ++i) {
            const TDiffCell& c = r.Cells[i];
            h += "<td";
            h += RightAligned(t.Columns[i].Kind) ? numberClass(c) : textClass(c);
            h += ">";
            // Browsers collapse ordinary leading spaces, so the indent is made of non-breaking
            // ones, four per level. They are added outside HtmlEscape, which would turn their
            // ampersands into visible text.
            if (i == 0 && r.Level > 0)
                for (int k = 0; k < r.Level; ++k) h += "&nbsp;&nbsp;&nbsp;&nbsp;";
            h += HtmlEscape(c.Text) + "</td>";
        }
        line("</tr>");
    }
    line("</table>");
    line("<table>");
    h += "<tr>";
    for (const char* title : kFileHeader) h += "<th>" + HtmlEscape(title) + "</th>";
    line("</tr>");
    for (const TFileLineRow& l : t.FileLines) {
        h += "<tr><td>" + HtmlEscape(l.Title) + "</td>";
        for (const TDiffCell* c : {&l.Old, &l.New, &l.Delta, &l.Percent}) {
            h += "<td";
            h += numberClass(*c);
            h += ">" + HtmlEscape(c->Text) + "</td>";
        }
        line("</tr>");
    }
    line("</table>");
    line("</body>");
    line("</html>");
    return h;
}

void WriteDiffXlsx(const TDiffTable& t, const std::string& path) {
    // Freed without writing when anything below fails, so the file at path
    // is left untouched.
    struct TBook {
        lxw_workbook* wb;
        ~TBook() {
            if (wb) lxw_workbook_free(wb);
        }
    } book{workbook_new(path.c_str())};
    if (!book.wb) throw EExportError(Message(path, LXW_ERROR_MEMORY_MALLOC_FAILED));
    lxw_worksheet* rows = workbook_add_worksheet(book.wb, "Сравнение");
    lxw_worksheet* file = workbook_add_worksheet(book.wb, "Файл");
    lxw_format* bold = workbook_add_format(book.wb);
    lxw_format* number = workbook_add_format(book.wb);
    lxw_format* grow = workbook_add_format(book.wb);
    lxw_format* shrink = workbook_add_format(book.wb);
    lxw_format* growPct = workbook_add_format(book.wb);
    lxw_format* shrinkPct = workbook_add_format(book.wb);
    lxw_format* pct = workbook_add_format(book.wb);
    // One check covers every allocation before the pointers are used; the throw frees the workbook
    // through book.
    if (!rows || !file || !bold || !number || !grow || !shrink || !growPct || !shrinkPct || !pct)
        throw EExportError(Message(path, LXW_ERROR_MEMORY_MALLOC_FAILED));
    format_set_bold(bold);
    format_set_num_format_index(number, 3); // "#,##0"
    // The three sections are for positive, negative and zero numbers: 1500 shows as +1,500 and
    // zero carries no sign.
    format_set_num_format(grow, "+#,##0;-#,##0;0");
    format_set_num_format(shrink, "+#,##0;-#,##0;0");
    format_set_bg_color(grow, 0xFFD8C8);
    format_set_bg_color(shrink, 0xD4E4FF);
    // A percent format shows the stored number times 100, so 0.125 appears as +12.5%.
    format_set_num_format(pct, "+0.0%;-0.0%;0.0%");
    format_set_num_format(growPct, "+0.0%;-0.0%;0.0%");
    format_set_num_format(shrinkPct, "+0.0%;-0.0%;0.0%");
    format_set_bg_color(growPct, 0xFFD8C8);
    format_set_bg_color(shrinkPct, 0xD4E4FF);

    lxw_error error = LXW_NO_ERROR;
    // Keeps the first error only. Writing goes on after it, and the error is thrown once, before
    // the workbook is closed.
    auto check = [&](lxw_error e) {
        if (error == LXW_NO_ERROR) error = e;
    };
    auto text = [&](lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const std::string& s, lxw_format* f) {
        // Written as a string, a name beginning with "=" stays text, so the guard used for CSV is
        // not needed here. Empty texts leave the cell unwritten.
        if (!s.empty()) check(worksheet_write_string(ws, r, c, ValidUtf8(s).c_str(), f));
    };
    auto cell = [&](lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const TDiffCell& v, TCellKind kind) {
        // A cell without a number falls back to its text; the others are stored as real numbers
        // that Excel can sort and sum.
        if (!v.Number) {
            text(ws, r, c, v.Text, nullptr);
            return;
        }
        lxw_format* f = number;
        if (kind == TCellKind::Delta) f = v.Sign > 0 ? grow : v.Sign < 0 ? shrink : number;
        if (kind == TCellKind::Percent) f = v.Sign > 0 ? growPct : v.Sign < 0 ? shrinkPct : pct;
        check(worksheet_write_number(ws, r, c, *v.Number, f));
    };

    const int deepest = std::max(0, t.DeepestLevel);
    lxw_col_t col = 0;
    std::vector<lxw_col_t> first;
    for (std::size_t i = 0; i < t.Columns.size(); ++i) {
        first.push_back(col);
        // The name column takes one sheet column per level: with deepest 2 the names use columns 0
        // to 2 and the next table column starts at 3.
        col += i == 0 ? deepest + 1 : 1;
    }
    for (std::size_t i = 0; i < t.Columns.size(); ++i) text(rows, 0, first[i], t.Columns[i].Title, bold);
    lxw_row_t r = 1;
    for (const TDiffTableRow& row : t.Rows) {
        const int level = std::clamp(row.Level, 0, deepest);
        for (std::size_t i = 0; i < row.Cells.size(); ++i)
            cell(rows, r, first[i] + (i == 0 ? level : 0), row.Cells[i], t.Columns[i].Kind);
        if (row.Level > 0) {
            lxw_row_col_options outline{};
            // Excel allows at most 7 outline levels, so deeper rows share the last one, though
            // their names still move right.
            outline.level = static_cast<uint8_t>(std::min(row.Level, 7));
            check(worksheet_set_row_opt(rows, r, LXW_DEF_ROW_HEIGHT, nullptr, &outline));
        }
        ++r;
    }
    if (deepest > 0) check(worksheet_set_column(rows, 1, lxw_col_t(deepest), 25, nullptr));
    check(worksheet_set_column(rows, first[1], first[1], 60, nullptr));
    if (t.Columns.size() > 3) check(worksheet_set_column(rows, first[2], first[2], 14, nullptr));
    if (t.Columns.size() > 3) check(worksheet_set_column(rows, first[3], first.back(), 14, nullptr));
    worksheet_freeze_panes(rows, 1, 0);
    // The arguments show the outline and put its symbols above the detail rows, because a parent
    // row comes before its children.
    worksheet_outline_settings(rows, 1, 0, 1, 0);

    text(file, 0, 0, "Было: " + t.OldTitle, nullptr);
    text(file, 1, 0, "Стало: " + t.NewTitle, nullptr);
    for (lxw_col_t c = 0; c < 5; ++c) text(file, 3, c, kFileHeader[c], bold);
    // Rows 0 and 1 hold the titles, row 2 stays empty and row 3 is the header.
    r = 4;
    for (const TFileLineRow& l : t.FileLines) {
        text(file, r, 0, l.Title, nullptr);
        cell(file, r, 1, l.Old, TCellKind::Value);
        cell(file, r, 2, l.New, TCellKind::Value);
        cell(file, r, 3, l.Delta, TCellKind::Delta);
        cell(file, r, 4, l.Percent, TCellKind::Percent);
        ++r;
    }
    check(worksheet_set_column(file, 0, 0, 32, nullptr));
    check(worksheet_set_column(file, 1, 4, 16, nullptr));

    if (error != LXW_NO_ERROR) throw EExportError(Message(path, error));
    lxw_workbook* wb = book.wb;
    // workbook_close frees the workbook even when it fails, so ownership is given up first;
    // otherwise the destructor would free it a second time.
    book.wb = nullptr;
    if (const lxw_error e = workbook_close(wb); e != LXW_NO_ERROR) {
        std::error_code ignored;
        // If the file could not be created, whatever lies at path is not this export's output and
        // stays. After other errors a partly written file is removed, but only a regular one. The
        // error_code overloads keep a failed removal from replacing the export error.
        if (e != LXW_ERROR_CREATING_XLSX_FILE && std::filesystem::is_regular_file(path, ignored))
            std::filesystem::remove(path, ignored);
        throw EExportError(Message(path, e));
    }
}

} // namespace morvane::diff
