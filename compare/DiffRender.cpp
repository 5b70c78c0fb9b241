/*
 * Turns a finished comparison table into text, CSV, an HTML page or a workbook. The four renderers
 * share no state and take the same input: cells that are already formatted, each with an optional
 * number and a sign for its colour, and rows in tree order with a level. Text, CSV and HTML use
 * the formatted text, while the workbook writes the number where there is one and lets cell
 * formats shape it. Cell i of a row belongs to column i, which is how a renderer finds its kind
 * and alignment, and column 0 is the one that shows the tree.
 */
#include "compare/DiffRender.h"

#include <algorithm>
#include <ctime>
#include <deque>

#include <simdjson.h>
#include <xlsxwriter.h>

#include "render/ExportView.h"
#include "render/HtmlExport.h"
#include "render/HtmlPage.h"
#include "render/TextExport.h"
#include "lowlevel/Utf8.h"
#include "render/SheetWidth.h"

namespace morvane::diff {

namespace {
constexpr std::size_t kIndent = 2;
constexpr std::string_view kGap = "  ";

// Figures line up on the right in all the renderings that align cells; in CSV the same test tells
// which cells go out without the formula guard.
bool RightAligned(TCellKind k) { return IsFigure(k); }

// Control characters as spaces and invalid UTF-8 mended, in a copy; most
// texts need neither.
bool NeedsMending(std::string_view text) {
    // One pass settles the common case: a control character ends it at once, and pure ASCII is
    // valid UTF-8 by definition, so the validator runs only when a byte of 0x80 or above was seen.
    bool ascii = true;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return true;
        ascii = ascii && c < 0x80;
    }
    return !ascii && !simdjson::validate_utf8(text.data(), text.size());
}

// Each control character becomes one space, so a line break or tab inside a name cannot split or
// shift a line of the table. Working byte by byte is sound here because the bytes of a multi-byte
// UTF-8 character are all 0x80 or above and never match the test.
std::string Printable(std::string_view text) {
    if (!NeedsMending(text)) return std::string(text);
    std::string out = ValidUtf8(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// Characters of valid UTF-8: the bytes that start one.
std::size_t Characters(std::string_view text) {
    // Padding goes by characters, not bytes: "Было" takes 8 bytes but counts as 4, and padding by
    // bytes would push the columns out of line.
    std::size_t n = 0;
    for (const char c : text) n += !IsUtf8Continuation(c);
    return n;
}

// Aligned lines of cells (valid UTF-8, n cells each), added to out; rule
// after the first line.
void Aligned(std::string& out, const std::vector<std::string_view>& cells, std::size_t n,
             const std::vector<bool>& right) {
    // The check on n also protects the remainder and the division by n below.
    if (cells.empty() || n == 0) return;
    std::vector<std::size_t> length(cells.size());
    std::vector<std::size_t> widths(n, 0);
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        length[k] = Characters(cells[k]);
        // The cells lie row after row in one list, so k % n is the column. The size of the list
        // must be a multiple of n, since the second pass reads n cells for each line.
        widths[k % n] = std::max(widths[k % n], length[k]);
        bytes += cells[k].size();
    }
    std::size_t lineWidth = 0;
    // Widths of 5, 3 and 4 give 5 + 2 + 3 + 2 + 4 = 16, which is also the length of the rule.
    for (std::size_t i = 0; i < n; ++i) lineWidth += widths[i] + (i ? kGap.size() : 0);
    // An upper bound, so out grows at most once: the bytes of the texts, plus a full line of
    // padding and a line end for each line and for the rule.
    out.reserve(out.size() + bytes + (cells.size() / n + 1) * (lineWidth + 1));
    for (std::size_t k = 0; k < cells.size(); k += n) {
        const std::size_t start = out.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i) out += kGap;
            const std::size_t pad = widths[i] - length[k + i];
            if (right[i]) out.append(pad, ' ');
            out += cells[k + i];
            if (!right[i]) out.append(pad, ' ');
        }
        // The search runs over the whole of out, so for a line of blanks it lands before start, on
        // an earlier line. Cutting back to start then leaves an empty line and keeps what was
        // written before.
        const std::size_t last = out.find_last_not_of(' ');
        out.resize(last == std::string::npos || last < start ? start : last + 1);
        out += '\n';
        if (k == 0) {
            out.append(lineWidth, '-');
            out += '\n';
        }
    }
}

const char* const kFileHeader[] = {"Показатель", "Было", "Стало", "Изменение", "Изменение, %"};
} // namespace

// The two sides, the file-level lines, then the tables.
std::string RenderDiffText(const TDiffTable& t) {
    std::string out = "Было:  " + Printable(t.OldTitle) + "\nСтало: " + Printable(t.NewTitle) + "\n\n";
    // Cells view the table's texts; those mended or indented live here.
    std::deque<std::string> own;
    // Returns a view of the table's own text when it can be used as it is, which avoids a copy for
    // most cells. A text that is mended or indented is stored in own first.
    const auto cell = [&](std::string_view text, std::size_t indent = 0) -> std::string_view {
        if (indent == 0 && !NeedsMending(text)) return text;
        // A deque does not move its elements when one is added at the end, so the views handed out
        // earlier stay valid. In a vector, growth would move the strings and leave views of short
        // ones dangling.
        std::string& s = own.emplace_back(Printable(text));
        s.insert(0, indent, ' ');
        return s;
    };
    std::vector<std::string_view> cells(std::begin(kFileHeader), std::end(kFileHeader));
    for (const TFileLineRow& l : t.FileLines)
        for (const std::string* text : {&l.Title, &l.Old.Text, &l.New.Text, &l.Delta.Text, &l.Percent.Text})
            cells.push_back(cell(*text));
    // Aligned copies the cells into out, so the list can be cleared and used again for the second
    // table.
    Aligned(out, cells, std::size(kFileHeader), {false, true, true, true, true});
    out += "\n";

    cells.clear();
    std::vector<bool> right;
    for (const TDiffColumn& c : t.Columns) {
        cells.push_back(c.Title);
        right.push_back(RightAligned(c.Kind));
    }
    const std::size_t n = t.Columns.size();
    cells.reserve(n * (t.Rows.size() + 1));
    for (const TDiffTableRow& r : t.Rows) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i >= r.Cells.size()) {
                // A short row is filled up with empty cells, because Aligned finds the column by
                // position and one cell too few would shift everything after it.
                cells.emplace_back();
                continue;
            }
            // Only the name is indented, by two spaces a level: a row of level 2 starts after
            // four. The indent becomes part of the cell, so it counts towards the width of the
            // column.
            const std::size_t indent = i == 0 && r.Level > 0 ? static_cast<std::size_t>(r.Level) * kIndent : 0;
            cells.push_back(cell(r.Cells[i].Text, indent));
        }
    }
    Aligned(out, cells, n, right);
    return out;
}

std::string RenderDiffCsv(const TDiffTable& t, std::string_view separator) {
    // An empty separator falls back to a comma; otherwise the cells would run together.
    const std::string sep = separator.empty() ? std::string(",") : std::string(separator);
    const int deepest = t.DeepestLevel;
    // A UTF-8 byte-order mark: without it Excel reads the file in the ANSI
    // code page.
    std::string out = "\xEF\xBB\xBF";
    // The file-level lines first, then after an empty line the tables.
    auto plain = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += sep;
            out += QuoteCell(cells[i], sep);
        }
        out += "\r\n";
    };
    plain({kFileHeader[0], kFileHeader[1], kFileHeader[2], kFileHeader[3], kFileHeader[4]});
    for (const TFileLineRow& l : t.FileLines) plain({l.Title, l.Old.Text, l.New.Text, l.Delta.Text, l.Percent.Text});
    out += "\r\n";
    // The name column takes DeepestLevel + 1 cells, the name in the cell of
    // its level, as the report's CSV lays out the tree.
    auto line = [&](const std::vector<std::string>& cells, int level) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += sep;
            // Level plus the rest up to deepest gives the same number of separators on each line.
            // With deepest 2, a name of level 1 gets one separator before it and one after, so the
            // name takes three cells and the figures start in the fourth on all rows.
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
    // Level 0 puts the first title in the first name cell and leaves the other name cells of the
    // header empty.
    line(header, 0);
    for (const TDiffTableRow& r : t.Rows) {
        std::vector<std::string> cells;
        // Names come from the file: one that begins like a formula is
        // guarded. Figures are numbers (a leading "-" is a negative one).
        for (std::size_t i = 0; i < r.Cells.size(); ++i)
            cells.push_back(RightAligned(t.Columns[i].Kind) ? r.Cells[i].Text : GuardFormula(r.Cells[i].Text));
        // A level beyond deepest would add too many separators in front and move the figures to
        // the right, so it is held to the last name cell.
        line(cells, std::min(r.Level, deepest));
    }
    return out;
}

// The report page's look and script: the file-level lines first, then the
// tables, each top-level row with the rows below it in a <tbody> of its own.
std::string RenderDiffHtml(const TDiffTable& t) {
    std::string h;
    auto line = [&h](std::string_view text) {
        h += text;
        h += "\r\n";
    };
    // Adds a text of several lines with the page's CR LF line ends. std::min turns "not found"
    // into the end of the text, so a last line without "\n" is still written: "a\nb" gives two
    // lines.
    auto block = [&](std::string_view text) {
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            line(text.substr(start, end - start));
            start = end + 1;
        }
    };
    // A figure cell: right-aligned, never wrapped, coloured by the sign of
    // its change.
    auto cellClass = [](const TDiffCell& c, bool figure) -> std::string {
        // Builds the whole attribute, or nothing when there is no class: a growing figure gets
        // class="grow r", an unchanged one class="r", a name none.
        std::string k = c.Sign > 0 ? "grow" : c.Sign < 0 ? "shrink" : "";
        if (figure) k += k.empty() ? "r" : " r";
        return k.empty() ? "" : " class=\"" + k + "\"";
    };
    line("<!DOCTYPE html>");
    line("<html lang=\"ru\">");
    line("<head>");
    line("  <meta charset=\"utf-8\">");
    line("  <meta name=\"viewport\" content=\"width=device-width\">");
    line("  <title>" + HtmlPageTitle("Сравнение: " + FileNameOf(t.OldFile) + " → " + FileNameOf(t.NewFile)) +
         "</title>");
    line("  <style>");
    line("    body{font-family: 'Segoe UI', 'DejaVu Sans', Arial, sans-serif; font-size: 9pt;}");
    line("    th, td{padding: 1px 4px;}");
    line("    tr.g td{background: #FFFFD9;}");
    line("    td.grow{background: #FFD8C8;} td.shrink{background: #D4E4FF;}");
    block(HtmlPageStyle());
    // Up to 39 columns: printed smaller still, so that the last one is on the page.
    line("    @media print{table.default{font-size: 5pt;} th, td{padding: 0 1px;} #rows{zoom: " +
         std::string(t.Columns.size() > 32   ? "0.48"
                     : t.Columns.size() > 24 ? "0.6"
                     : t.Columns.size() > 16 ? "0.8"
                                             : "1") +
         ";}}");
    line("  </style>");
    // Without rows there is nothing to fold, sort or filter, so the script is left out.
    if (!t.Rows.empty()) {
        line("  <script>");
        block(HtmlPageScript());
        line("  </script>");
    }
    line("</head>");
    line("<body>");
    line("<h1 class=\"default\">Сравнение</h1>");
    line("<p class=\"meta\">Было: " + HtmlEscape(t.OldTitle) + "<br>Стало: " + HtmlEscape(t.NewTitle) + "</p>");

    // The file-level lines first, then the tables.
    std::string file = "<h2 class=\"default\">Файл</h2>\r\n<table class=\"default summary\">\r\n<thead>\r\n<tr>";
    for (std::size_t i = 0; i < std::size(kFileHeader); ++i)
        file += std::string(i ? "<th scope=\"col\" class=\"r\">" : "<th scope=\"col\">") + HtmlEscape(kFileHeader[i]) +
                "</th>";
    file += "</tr>\r\n</thead>\r\n<tbody>\r\n";
    for (const TFileLineRow& l : t.FileLines) {
        file += "<tr><th scope=\"row\">" + HtmlEscape(l.Title) + "</th>";
        for (const TDiffCell* c : {&l.Old, &l.New, &l.Delta, &l.Percent})
            file += "<td" + cellClass(*c, true) + ">" + HtmlEscape(c->Text) + "</td>";
        file += "</tr>\r\n";
    }
    file += "</tbody>\r\n</table>\r\n";
    h += file;
    line("<h2 class=\"default\">Таблицы</h2>");
    line("<table class=\"default\" id=\"rows\">");
    h += "<thead data-tree=\"0\">\r\n<tr>";
    for (const TDiffColumn& c : t.Columns)
        h += std::string(RightAligned(c.Kind) ? "<th scope=\"col\" class=\"r\">" : "<th scope=\"col\">") +
             HtmlEscape(c.Title) + "</th>";
    line("</tr>");
    line("</thead>");
    bool open = false;
    for (std::size_t n = 0; n < t.Rows.size(); ++n) {
        const TDiffTableRow& r = t.Rows[n];
        // A top-level row closes the open body and starts its own, which keeps it together with
        // the rows below it. The test on open also starts a body when the first row has a deeper
        // level, so that no row stands outside one.
        if (r.Level == 0 || !open) {
            if (open) line("</tbody>");
            line("<tbody>");
            open = true;
        }
        // The class tells the level: "g" for a top-level group, none for a top-level table, "c"
        // for level 1 and "d" for anything deeper.
        h += r.Level == 0   ? (r.Group ? "<tr class=\"g\">" : "<tr>")
             : r.Level == 1 ? "<tr class=\"c\">"
                            : "<tr class=\"d\">";
        for (std::size_t i = 0; i < r.Cells.size(); ++i) {
            const TDiffCell& c = r.Cells[i];
            h += "<td" + cellClass(c, RightAligned(t.Columns[i].Kind)) + ">";
            if (i == 0 && r.Level > 0)
                for (int k = 0; k < r.Level; ++k) h += "&nbsp;&nbsp;&nbsp;&nbsp;";
            h += HtmlEscape(c.Text) + "</td>";
        }
        line("</tr>");
    }
    // The last body has no following top-level row to close it; with no rows at all none was
    // opened.
    if (open) line("</tbody>");
    line("</table>");
    line("</body>");
    line("</html>");
    return h;
}

// Two sheets: "Файл" (the two sides and the file-level lines) first, then
// "Сравнение" (the rows) with its titles frozen and filtered, printed
// landscape one page wide with the titles on every page.
void WriteDiffXlsx(const TDiffTable& t, TWorkbook& book) {
    // The order of these two calls is the order of the sheets in the workbook.
    lxw_worksheet* file = book.AddSheet("Файл");
    lxw_worksheet* rows = book.AddSheet("Сравнение");
    // A cell takes a single format, so each combination of number pattern, bold and fill needs a
    // format of its own. All are set up here, once, and shared by the cells.
    lxw_format* bold = book.AddFormat();
    lxw_format* title = book.AddFormat();
    lxw_format* number = book.AddFormat();
    lxw_format* boldNumber = book.AddFormat();
    lxw_format* grow = book.AddFormat();
    lxw_format* shrink = book.AddFormat();
    lxw_format* growPct = book.AddFormat();
    lxw_format* shrinkPct = book.AddFormat();
    lxw_format* pct = book.AddFormat();
    format_set_bold(bold);
    format_set_bold(title);
    format_set_text_wrap(title);
    format_set_align(title, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format_index(number, 3); // "#,##0"
    format_set_num_format_index(boldNumber, 3);
    format_set_bold(boldNumber);
    // Three sections, for positive, negative and zero: 1500 is shown with a plus sign and -1500
    // with a minus, while the cell keeps a plain number that can be sorted and summed.
    format_set_num_format(grow, "+#,##0;-#,##0;0");
    format_set_num_format(shrink, "+#,##0;-#,##0;0");
    format_set_bg_color(grow, 0xFFD8C8);
    format_set_bg_color(shrink, 0xD4E4FF);
    // A percent pattern multiplies by 100 for display, which is why a percent cell carries a
    // fraction: 0.25 is shown as 25 percent.
    format_set_num_format(pct, "+0.0%;-0.0%;0.0%");
    format_set_num_format(growPct, "+0.0%;-0.0%;0.0%");
    format_set_num_format(shrinkPct, "+0.0%;-0.0%;0.0%");
    format_set_bg_color(growPct, 0xFFD8C8);
    format_set_bg_color(shrinkPct, 0xD4E4FF);

    auto check = [&](lxw_error e) { book.Check(e); };
    // Writes nothing for an empty text, so the cell stays empty and a neighbour's long text can
    // run over it. The text is mended first because the library expects UTF-8.
    auto text = [&](lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const std::string& s, lxw_format* f) {
        if (!s.empty()) check(worksheet_write_string(ws, r, c, ValidUtf8(s).c_str(), f));
    };
    auto cell = [&](lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const TDiffCell& v, TCellKind kind, bool strong) {
        // No number means a name, an object or a status, or a figure without a value, such as that
        // of an absent side, whose empty text leaves the cell blank.
        if (!v.Number) {
            text(ws, r, c, v.Text, strong ? bold : nullptr);
            return;
        }
        lxw_format* f = strong ? boldNumber : number;
        // In the change columns the sign chooses the format, so the colour wins over the bold of a
        // group row; bold figures appear in the value columns only.
        if (kind == TCellKind::Delta) f = v.Sign > 0 ? grow : v.Sign < 0 ? shrink : number;
        if (kind == TCellKind::Percent) f = v.Sign > 0 ? growPct : v.Sign < 0 ? shrinkPct : pct;
        check(worksheet_write_number(ws, r, c, *v.Number, f));
    };

    // "Файл": the two sides, then the file-level lines under their titles.
    text(file, 0, 0, "Было", bold);
    text(file, 0, 1, t.OldTitle, nullptr);
    text(file, 1, 0, "Стало", bold);
    text(file, 1, 1, t.NewTitle, nullptr);
    // The two sides take rows 0 and 1, and row 2 stays empty between them and the titles.
    for (lxw_col_t c = 0; c < 5; ++c) text(file, 3, c, kFileHeader[c], title);
    std::vector<std::size_t> fileChars(5, 0);
    // The titles wrap, so a column need only be as wide as their longest word; the values below
    // may widen it.
    for (lxw_col_t c = 0; c < 5; ++c) fileChars[c] = LongestWord(kFileHeader[c]);
    lxw_row_t r = 4;
    for (const TFileLineRow& l : t.FileLines) {
        text(file, r, 0, l.Title, nullptr);
        const TDiffCell* cells[] = {&l.Old, &l.New, &l.Delta, &l.Percent};
        const TCellKind kinds[] = {TCellKind::OldValue, TCellKind::Value, TCellKind::Delta, TCellKind::Percent};
        fileChars[0] = std::max(fileChars[0], Utf8Length(l.Title));
        for (int i = 0; i < 4; ++i) {
            cell(file, r, lxw_col_t(i + 1), *cells[i], kinds[i], false);
            fileChars[i + 1] = std::max(fileChars[i + 1], Utf8Length(cells[i]->Text));
        }
        ++r;
    }
    // The sides' titles run on over the empty cells to their right.
    check(worksheet_set_column(file, 0, 0, SheetTextWidth(fileChars[0]), nullptr));
    for (lxw_col_t c = 1; c < 5; ++c)
        check(worksheet_set_column(file, c, c, std::max(12.0, SheetTextWidth(fileChars[c], true)), nullptr));
    worksheet_set_landscape(file);
    // One page wide and, with 0, as many pages tall as the rows need.
    worksheet_fit_to_pages(file, 1, 0);

    // "Сравнение": the name column takes DeepestLevel + 1 sheet columns.
    const int deepest = std::max(0, t.DeepestLevel);
    lxw_col_t col = 0;
    std::vector<lxw_col_t> first;
    for (std::size_t i = 0; i < t.Columns.size(); ++i) {
        // The sheet column where each table column starts. With deepest 2 the name takes columns 0
        // to 2, so first begins 0, 3, 4, 5.
        first.push_back(col);
        col += i == 0 ? deepest + 1 : 1;
    }
    // One width for each sheet column, not for each table column, since each level of names is
    // measured on its own; 6 is the least.
    std::vector<double> widths(col, 6);
    for (std::size_t i = 0; i < t.Columns.size(); ++i) {
        text(rows, 0, first[i], t.Columns[i].Title, title);
        widths[first[i]] = std::max(widths[first[i]], SheetTextWidth(LongestWord(t.Columns[i].Title), true));
    }
    r = 1;
    for (std::size_t n = 0; n < t.Rows.size(); ++n) {
        const TDiffTableRow& row = t.Rows[n];
        // Keeps the name within its own columns, so that it cannot land on the object next to it.
        const int level = std::clamp(row.Level, 0, deepest);
        for (std::size_t i = 0; i < row.Cells.size(); ++i) {
            const lxw_col_t at = first[i] + (i == 0 ? level : 0);
            cell(rows, r, at, row.Cells[i], t.Columns[i].Kind, row.Group);
            const double need = RightAligned(t.Columns[i].Kind) ? double(Utf8Length(row.Cells[i].Text)) + 2
                                                                : SheetTextWidth(Utf8Length(row.Cells[i].Text));
            // Widths grow with the longest cell, but a single very long name stops at 120.
            widths[at] = std::max(widths[at], std::min(need, 120.0));
        }
        if (row.Level > 0) {
            lxw_row_col_options outline{};
            // Excel knows at most 7 outline levels, so deeper rows fold together with level 7.
            outline.level = static_cast<uint8_t>(std::min(row.Level, 7));
            check(worksheet_set_row_opt(rows, r, LXW_DEF_ROW_HEIGHT, nullptr, &outline));
        }
        ++r;
    }
    // The widths are set last, when all the rows have been measured.
    for (lxw_col_t c = 0; c < col; ++c) check(worksheet_set_column(rows, c, c, widths[c], nullptr));
    // The titles and the name columns stay in view.
    const lxw_col_t names = t.Columns.size() > 2 ? first[2] + 1 : col;
    worksheet_freeze_panes(rows, 1, names);
    // The second argument, 0, says that summary rows stand above their details, as a group row
    // here comes before the rows below it; the fold buttons then appear beside the group.
    worksheet_outline_settings(rows, 1, 0, 1, 0);
    // r is one past the last row written, so the filter covers the titles and all the rows.
    // Without columns col - 1 would wrap round, as the type is unsigned.
    if (col > 0) check(worksheet_autofilter(rows, 0, 0, r - 1, col - 1));
    worksheet_set_landscape(rows);
    worksheet_fit_to_pages(rows, 1, 0);
    check(worksheet_repeat_rows(rows, 0, 0));

    const std::string subject = "Было: " + t.OldTitle + "\nСтало: " + t.NewTitle;
    const std::string heading = "Сравнение: " + FileNameOf(t.OldFile) + " → " + FileNameOf(t.NewFile);
    // The properties hold bare pointers into these three strings, so they need names of their own
    // and must live until workbook_set_properties has returned.
    const std::string generator = ProgramVersion();
    lxw_doc_properties props{};
    props.title = const_cast<char*>(heading.c_str());
    props.subject = const_cast<char*>("Изменение размеров объектов базы");
    props.comments = const_cast<char*>(subject.c_str());
    props.created = std::time(nullptr);
    check(workbook_set_properties(book.get(), &props));
    if (!t.OldTitle.empty())
        check(workbook_set_custom_property_string(book.get(), "Было", ValidUtf8(t.OldTitle).c_str()));
    if (!t.NewTitle.empty())
        check(workbook_set_custom_property_string(book.get(), "Стало", ValidUtf8(t.NewTitle).c_str()));
    check(workbook_set_custom_property_string(book.get(), "Программа", generator.c_str()));
}

} // namespace morvane::diff
