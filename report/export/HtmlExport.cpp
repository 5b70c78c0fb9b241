/*
 * Renders a view as HTML in two forms: RenderHtmlTable gives a style block and a table for
 * embedding, RenderHtml a complete page with the kind totals, summary and notes after the table.
 * Both lay out the tree alike: its column takes DeepestLevel + 1 table columns, a row fills Level
 * of them with empty indent cells and its text cell spans the rest. That arithmetic is written out
 * in each function, so a change to one must be repeated in the other or their tables will differ.
 */
#include "HtmlExport.h"

#include <algorithm>

#include "FormatNumber.h"
#include "MarkupEscape.h"
#include "Utf8.h"

namespace morvane {

namespace {
constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
// The semicolon is part of the value: it closes the declaration this is appended to, so the next
// property can follow directly.
constexpr std::string_view kLineStyle = "solid;";
constexpr std::string_view kTextColor = "#000000";
constexpr std::string_view kBackground = "#FFFFFF";
constexpr std::string_view kButtonFace = "#F0F0F0";

std::string Num(int v) { return std::to_string(v); }

// The leading space lets the result be appended straight after the previous attribute.
std::string_view AlignAttr(TAlign a) {
    switch (a) {
    case TAlign::Right: return " align=right";
    case TAlign::Center: return " align=center";
    default: return " align=left";
    }
}

// A CSS family name inside single quotes: characters that could end the
// quotes, the rule or the style element are dropped.
std::string CssName(std::string_view name) {
    // Filtering byte by byte cannot split a multi-byte character, because everything dropped is
    // ASCII. The cast matters where char is signed: bytes from 0x80 up would be negative there and
    // would fail the 0x20 test, losing all non-Latin letters.
    std::string out;
    for (char c : ValidUtf8(name))
        if (static_cast<unsigned char>(c) >= 0x20 && std::string_view("'\"\\<>;{}").find(c) == std::string_view::npos)
            out.push_back(c);
    return out;
}

// The tree's font first, then fonts most systems have, and a generic family
// last: a browser without any of them still draws a sans-serif face.
std::string FontStack(std::string_view font) {
    // A listed font that equals the chosen one is not repeated: "Tahoma" gives 'Tahoma', 'Segoe
    // UI', 'DejaVu Sans', 'Arial', sans-serif.
    std::string stack = "'" + CssName(font) + "'";
    for (std::string_view f : {"Segoe UI", "Tahoma", "DejaVu Sans", "Arial"})
        if (f != font) stack += ", '" + std::string(f) + "'";
    return stack + ", sans-serif";
}

std::string ClassRule(std::string_view name, const TExportStyle& s, bool bold) {
    std::string r = ".";
    r += name;
    r += "{font-family: " + FontStack(s.FontName) + "; ";
    r += "font-size: " + Num(s.FontSize) + "pt; ";
    r += "font-style: normal; ";
    r += std::string("font-weight: ") + (bold ? "bold" : "normal") + "; ";
    r += "text-decoration: none; ";
    r += "color: ";
    r += kTextColor;
    r += ";}";
    return r;
}

std::string Padding(const TExportStyle& s) {
    return "padding-left:" + Num(s.Margin) + "px;padding-right:" + Num(s.Margin) + "px;";
}
} // namespace

// Uses only the rows, columns and look of the view; the picture, kind totals, summary and notes
// are left to RenderHtml. The result has no html or body element around it.
std::string RenderHtmlTable(const TExportView& view) {
    const TExportStyle& s = view.Style;
    const int deepest = view.DeepestLevel;
    std::string h;

    // The full build repeats the charset inside the fragment, so that the
    // clipboard's HTML carries it too.
    if (!view.Plain) h += kMeta;
    h += "<style type=\"text/css\">";
    h += kEol;
    h += ClassRule("default", s, false);
    h += kEol;
    h += ClassRule("header", s, s.HeaderBold);
    h += kEol;
    h += ".noborder{border-style:";
    h += kLineStyle;
    h += " border-bottom:1;border-left:0;border-right:0; border-top:0;" + Padding(s) + "}";
    h += kEol;
    h += ".normalborder {border-top:none; border-left:none; ";
    if (!view.Plain) h += "vertical-align:top;";
    h += "border-right:1 ";
    h += kLineStyle;
    h += "border-bottom:1 ";
    h += kLineStyle;
    h += Padding(s) + "}</style>";
    h += kEol;

    h += "<table class=\"default\" bgcolor=";
    h += kBackground;
    h += "  border=\"1\" frame=box cellspacing=\"0\" cellpadding=" + Num(s.Margin) + ">";
    h += kEol;
    h += "<tr class=\"header\" style=\"" + Padding(s) + "\">";
    h += kEol;
    for (const TExportColumn& col : view.Columns) {
        h += "<th height=\"" + Num(s.HeaderHeight) + "px\"";
        h += AlignAttr(col.Align);
        // The title must cover the indent columns too: with a deepest level of 2 it spans 3. A
        // flat tree needs no colspan.
        if (col.Column == view.TreeColumn && deepest > 0) h += " colspan=\"" + Num(deepest + 1) + "\"";
        h += " bgcolor=";
        h += kButtonFace;
        h += " width=\"" + Num(col.Width) + "px\">";
        h += HtmlEscape(ColumnInfo(col.Column).Title);
        h += "</th>";
    }
    h += "</tr>";
    h += kEol;

    const std::string rowHeight = Num(s.RowHeight);
    for (const TExportRow& row : view.Rows) {
        h += " <tr class=\"default\">";
        h += kEol;
        for (const TExportColumn& col : view.Columns) {
            const bool tree = col.Column == view.TreeColumn;
            if (tree) {
                // One empty cell per level shifts the text to the right. The first carries the
                // height and border class, deeper ones are bare; a top-level row gets none.
                for (int i = 0; i < row.Level; ++i)
                    h += i == 0 ? " <td height=\"" + rowHeight + "px\" class=\"normalborder\">&nbsp;</td>"
                                : std::string(" <td>&nbsp;</td>");
            }
            h += " <td class=\"normalborder\"  height=\"" + rowHeight + "px\"";
            h += AlignAttr(col.Align);
            // Indent cells plus span must always make deepest + 1. With deepest = 2, level 0 spans
            // 3, level 1 has one indent cell and spans 2, and level 2 has two indent cells and
            // needs no colspan.
            if (tree && row.Level < deepest) h += " colspan=\"" + Num(deepest - row.Level + 1) + "\"";
            h += ">";
            // Node is dereferenced without a check, so every row of the view must point at a live
            // tree node.
            h += HtmlEscape(ViewCellText(view, row.Node->Row, col.Column, view.Separate));
            h += "</td>";
        }
        h += " </tr>";
        h += kEol;
    }
    h += "</table>";
    return h;
}

// The page is HTML5: the same table as the clipboard's, its look in the
// style sheet instead of attributes HTML5 no longer has. The file's full path
// stands once above the table, the title gives its name only.
std::string RenderHtml(const TExportView& view) {
    const TExportStyle& s = view.Style;
    const int deepest = view.DeepestLevel;
    const std::string padding = Padding(s);
    std::string h;
    // Ends whatever h already holds: cells are appended to h directly, and the next call closes
    // that same source line.
    auto line = [&h](std::string_view text) {
        h += text;
        h += kEol;
    };

    line("<!DOCTYPE html>");
    line("<html lang=\"ru\">");
    line("<head>");
    line("  <meta charset=\"utf-8\">");
    // The name is empty for an empty path, and the title then falls back to the program and its
    // version.
    const std::string name = FileNameOf(view.FilePath);
    line("  <title>" + HtmlEscape(name.empty() ? ProgramVersion() : name) + "</title>");
    line("  <style>");
    line("    " + ClassRule("default", s, false));
    line("    " + ClassRule("header", s, s.HeaderBold));
    line("    table.default{border-collapse: collapse; border: 1px solid #A0A0A0; background: #FFFFFF;}");
    line("    th{background: #F0F0F0; height: " + Num(s.HeaderHeight) + "px; border: 1px solid #A0A0A0; " + padding +
         "}");
    line("    td{height: " + Num(s.RowHeight) + "px; " + padding + "}");
    line("    .normalborder{border-right: 1px solid #A0A0A0; border-bottom: 1px solid #A0A0A0; vertical-align: top;}");
    line("    .l{text-align: left;} .r{text-align: right;} .c{text-align: center;}");
    line("    table.summary{margin-top: 1em;} table.summary th{background: none; border: none; text-align: left; "
         "font-weight: normal;}");
    if (!view.NotesHeading.empty())
        line("    section.notes{max-width: 60em; margin-top: 1.5em;} .notes h2{font-size: 1.25em; margin: 0 0 0.4em;} "
             ".notes h3{font-size: 1em; margin: 0.9em 0 0.2em;} .notes p{margin: 0;}");
    // Widths of the columns as the tree shows them, one class each.
    for (std::size_t i = 0; i < view.Columns.size(); ++i)
        line("    .w" + Num(int(i)) + "{width: " + Num(std::max(view.Columns[i].Width, 0)) + "px;}");
    line("  </style>");
    line("</head>");
    line("<body>");
    if (!view.FilePath.empty()) line("<p class=\"default\">" + HtmlEscape(view.FilePath) + "</p>");
    // Picture goes in unescaped because it is markup itself, so whoever fills it must supply
    // well-formed HTML with its texts already escaped.
    if (!view.Picture.empty()) line("<div>" + view.Picture + "</div>");

    // The letters are the class names of the .l, .r and .c rules in the style sheet above.
    auto alignClass = [](TAlign a) { return a == TAlign::Right ? "r" : a == TAlign::Center ? "c" : "l"; };
    line("<table class=\"default\">");
    line("<thead>");
    h += "<tr class=\"header\">";
    for (std::size_t i = 0; i < view.Columns.size(); ++i) {
        const TExportColumn& col = view.Columns[i];
        h += "<th scope=\"col\" class=\"";
        h += alignClass(col.Align);
        // The index picks the .wN rule written in the head, so both loops must walk view.Columns
        // in the same order. Body cells carry no width class; the header cells set the widths.
        h += " w" + Num(int(i)) + "\"";
        if (col.Column == view.TreeColumn && deepest > 0) h += " colspan=\"" + Num(deepest + 1) + "\"";
        h += ">" + HtmlEscape(ColumnInfo(col.Column).Title) + "</th>";
    }
    line("</tr>");
    line("</thead>");
    line("<tbody>");
    for (const TExportRow& row : view.Rows) {
        line(" <tr class=\"default\">");
        for (const TExportColumn& col : view.Columns) {
            const bool tree = col.Column == view.TreeColumn;
            // Same scheme as in RenderHtmlTable, but the row height comes from the td rule, so the
            // indent cells need no height attribute.
            if (tree)
                for (int i = 0; i < row.Level; ++i)
                    h += i == 0 ? " <td class=\"normalborder\">&nbsp;</td>" : " <td>&nbsp;</td>";
            h += " <td class=\"normalborder ";
            h += alignClass(col.Align);
            h += "\"";
            if (tree && row.Level < deepest) h += " colspan=\"" + Num(deepest - row.Level + 1) + "\"";
            h += ">" + HtmlEscape(ViewCellText(view, row.Node->Row, col.Column, view.Separate)) + "</td>";
        }
        line(" </tr>");
    }
    line("</tbody>");
    line("</table>");

    // Kinds stays empty when the view was made without WithKinds, and the whole section is then
    // left out.
    if (!view.Kinds.Kinds.empty()) {
        line(std::string("<table class=\"default kinds\">"));
        h += "<caption>" + HtmlEscape(kKindTotalsTitle) + "</caption><thead><tr>";
        for (const char* title : kKindTotalsColumns)
            h += "<th class=\"kind\" scope=\"col\">" + HtmlEscape(title) + "</th>";
        line("</tr></thead><tbody>");
        for (const auto& cells : KindTotalsCells(view.Kinds, view.Separate)) {
            // The first cell names the row and becomes its header; the rest are right-aligned
            // figures. It is read unconditionally, so KindTotalsCells must give at least one cell
            // per row.
            h += "<tr><th class=\"kind\" scope=\"row\">" + HtmlEscape(cells[0]) + "</th>";
            for (std::size_t c = 1; c < cells.size(); ++c) h += "<td class=\"r\">" + HtmlEscape(cells[c]) + "</td>";
            line("</tr>");
        }
        line("</tbody>");
        line("</table>");
    }

    if (!view.Summary.empty()) {
        line("<table class=\"default summary\">");
        line("<tbody>");
        // Each row fills four columns: label, figure, unit and note.
        for (const TSummaryLine& l : view.Summary) {
            h += "<tr><th scope=\"row\">" + HtmlEscape(l.Label) + "</th>";
            if (l.Value) {
                h += "<td class=\"r\">" + HtmlEscape(FormatNumber(*l.Value, view.Separate)) + "</td>";
                h += "<td>" + HtmlEscape(l.Unit) + "</td><td>" + HtmlEscape(l.Note) + "</td>";
            } else {
                // Without a figure the note spans the other three columns, which keeps the row at
                // four. A heading line has an empty note and gets an empty cell here.
                h += "<td colspan=\"3\">" + HtmlEscape(l.Note) + "</td>";
            }
            line("</tr>");
        }
        line("</tbody>");
        line("</table>");
    }
    // The heading alone decides: notes under an empty heading are not written, and the style rules
    // for the section depend on the same test.
    if (!view.NotesHeading.empty()) {
        line("<section class=\"default notes\">");
        line("<h2>" + HtmlEscape(view.NotesHeading) + "</h2>");
        for (const TExportNote& n : view.Notes)
            line("<h3>" + HtmlEscape(n.Title) + "</h3>\n<p>" + HtmlEscape(n.Text) + "</p>");
        line("</section>");
    }
    line("</body>");
    line("</html>");
    return h;
}

} // namespace morvane
