#include "render/HtmlExport.h"

#include <algorithm>

#include "analysis/FormatNumber.h"
#include "render/HtmlPage.h"
#include "render/MarkupEscape.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
constexpr std::string_view kLineStyle = "solid;";
constexpr std::string_view kTextColor = "#000000";
constexpr std::string_view kBackground = "#FFFFFF";
constexpr std::string_view kButtonFace = "#F0F0F0";

std::string Num(int v) { return std::to_string(v); }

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
    std::string out;
    for (char c : ValidUtf8(name))
        if (static_cast<unsigned char>(c) >= 0x20 && std::string_view("'\"\\<>;{}").find(c) == std::string_view::npos)
            out.push_back(c);
    return out;
}

// The tree's font first, then fonts most systems have, and a generic family
// last: a browser without any of them still draws a sans-serif face.
std::string FontStack(std::string_view font) {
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

auto AlignClass(TAlign a) { return a == TAlign::Right ? "r" : a == TAlign::Center ? "c" : "l"; }

// The two forms of the tree's table. The clipboard's carries its look in
// attributes a word processor or spreadsheet reads (sizes, alignment,
// colours, borders); the page's carries classes its style sheet and script
// drive (HtmlPage.h): a <thead> naming the tree column, a <tbody> per
// top-level row, level classes on the rows below.
enum class TTableForm { Clipboard, Page };

// The table in either form. The tree column takes DeepestLevel + 1 cells: its
// title spans them all, a row at level L has L indentation cells and its
// name spans the rest.
void AppendTable(TPieceText& h, const TExportView& v, TTableForm form) {
    const TExportStyle& s = v.Style;
    const bool page = form == TTableForm::Page;
    const int deepest = v.DeepestLevel;
    const std::string rowHeight = Num(s.RowHeight);
    const auto line = [&h](std::string_view text) {
        h += text;
        h += kEol;
    };
    if (page) {
        int tree = 0;
        for (std::size_t i = 0; i < v.Columns.size(); ++i)
            if (v.Columns[i].Column == v.TreeColumn) tree = int(i);
        line("<table class=\"default\">");
        line("<thead data-tree=\"" + Num(tree) + "\">");
        h += "<tr class=\"header\">";
    } else {
        line("<table class=\"default\" bgcolor=" + std::string(kBackground) +
             "  border=\"1\" frame=box cellspacing=\"0\" cellpadding=" + Num(s.Margin) + ">");
        line("<tr class=\"header\" style=\"" + Padding(s) + "\">");
    }
    for (std::size_t i = 0; i < v.Columns.size(); ++i) {
        const TExportColumn& col = v.Columns[i];
        if (page)
            h += "<th scope=\"col\" class=\"" + std::string(AlignClass(col.Align)) + " w" + Num(int(i)) + "\"";
        else
            h += "<th height=\"" + Num(s.HeaderHeight) + "px\"" + std::string(AlignAttr(col.Align));
        if (col.Column == v.TreeColumn && deepest > 0) h += " colspan=\"" + Num(deepest + 1) + "\"";
        if (!page) h += " bgcolor=" + std::string(kButtonFace) + " width=\"" + Num(col.Width) + "px\"";
        h += ">" + HtmlEscape(ColumnInfo(col.Column).Title) + "</th>";
    }
    line("</tr>");
    if (page) line("</thead>");

    bool open = false; // a <tbody> of the page's
    for (std::size_t r = 0; r < v.Rows.size(); ++r) {
        const TExportRow& row = v.Rows[r];
        if (!page) {
            line(" <tr class=\"default\">");
        } else {
            if (row.Level == 0 || !open) {
                if (open) line("</tbody>");
                line("<tbody>");
                open = true;
            }
            const bool group = row.Level == 0 && r + 1 < v.Rows.size() && v.Rows[r + 1].Level > 0;
            line(row.Level == 0   ? (group ? " <tr class=\"default g\">" : " <tr class=\"default\">")
                 : row.Level == 1 ? " <tr class=\"default c\">"
                                  : " <tr class=\"default d\">");
        }
        for (const TExportColumn& col : v.Columns) {
            const bool tree = col.Column == v.TreeColumn;
            for (int i = 0; tree && i < row.Level; ++i)
                h += page     ? (i == 0 ? " <td class=\"normalborder i\">&nbsp;</td>" : " <td class=\"i\">&nbsp;</td>")
                     : i == 0 ? " <td height=\"" + rowHeight + "px\" class=\"normalborder\">&nbsp;</td>"
                              : std::string(" <td>&nbsp;</td>");
            if (page)
                h += " <td class=\"normalborder " + std::string(AlignClass(col.Align)) +
                     (IsTextColumn(col.Column) ? " n\"" : "\"");
            else
                h += " <td class=\"normalborder\"  height=\"" + rowHeight + "px\"" + std::string(AlignAttr(col.Align));
            if (tree && row.Level < deepest) h += " colspan=\"" + Num(deepest - row.Level + 1) + "\"";
            h += ">" + HtmlEscape(ViewCellText(v, row.Node->Row, col.Column, v.Separate)) + "</td>";
        }
        line(" </tr>");
        h.Spill();
    }
    if (open) line("</tbody>");
    h += "</table>";
    if (page) h += kEol;
}
} // namespace

std::string RenderHtmlTable(const TExportView& view) {
    const TExportStyle& s = view.Style;
    TPieceText h;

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

    AppendTable(h, view, TTableForm::Clipboard);
    return h.Take();
}

std::string HtmlPageTitle(std::string_view text) {
    constexpr std::size_t kMax = 70;
    std::u32string chars = DecodeUtf8(ValidUtf8(text));
    if (chars.size() > kMax) {
        chars.resize(kMax - 1);
        chars.push_back(U'…');
    }
    std::string out;
    for (char32_t c : chars) AppendUtf8(out, c);
    return HtmlEscape(out);
}

namespace {
class THtmlPage {
public:
    THtmlPage(const TExportView& view, const TPutPiece& put) : v_(view), put_(put), h_(&put) {}

    // The page's parts, in the order they are written.
    void Write() {
        Head();
        TitleBlock();
        Picture();
        Table();
        KindTotals();
        Summary();
        Notes();
        line("</body>");
        line("</html>");
        h_.Flush();
    }

private:
    void line(std::string_view text) {
        h_ += text;
        h_ += kEol;
    }
    // A block of lines ended by "\n", written with the page's line ends.
    void block(std::string_view text) {
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            line(text.substr(start, end - start));
            start = end + 1;
        }
    }

    void Head() {
        const TExportStyle& s = v_.Style;
        line("<!DOCTYPE html>");
        line("<html lang=\"ru\">");
        line("<head>");
        line("  <meta charset=\"utf-8\">");
        line("  <meta name=\"viewport\" content=\"width=device-width\">");
        const std::string name = FileNameOf(v_.FilePath);
        line("  <title>" + HtmlPageTitle(name.empty() ? ProgramVersion() : name) + "</title>");
        line("  <style>");
        line("    " + ClassRule("default", s, false));
        line("    " + ClassRule("header", s, s.HeaderBold));
        line("    th, td{" + Padding(s) + "}");
        // Widths of the columns as the tree shows them, one class each.
        for (std::size_t i = 0; i < v_.Columns.size(); ++i)
            line("    .w" + Num(int(i)) + "{width: " + Num(std::max(v_.Columns[i].Width, 0)) + "px;}");
        block(HtmlPageStyle());
        if (!v_.NotesHeading.empty())
            line("    section.notes{max-width: 60em; margin-top: 1.5em;} .notes h2{font-size: 1.25em; margin: 0 0 "
                 "0.4em;} "
                 ".notes h3{font-size: 1em; margin: 0.9em 0 0.2em;} .notes p{margin: 0;}");
        line("  </style>");
        Script();
        line("</head>");
        line("<body>");
    }

    // The file's name as the heading, its full path, when it was analysed
    // and by what.
    void TitleBlock() {
        if (v_.FilePath.empty()) return;
        line("<h1 class=\"default\">" + HtmlEscape(FileNameOf(v_.FilePath)) + "</h1>");
        line("<p class=\"default meta\">" + HtmlEscape(v_.FilePath) + "</p>");
        std::string when = v_.AnalysedAt ? "Время анализа: " + AnalysisTimeText(v_.AnalysedAt) + " · " : "";
        line("<p class=\"default meta\">" + HtmlEscape(when + ProgramVersion()) + "</p>");
    }

    void Picture() {
        if (v_.WritePicture) {
            h_ += "<div>";
            h_.Flush();
            v_.WritePicture(put_);
            line("</div>");
            return;
        }
        if (v_.Picture.empty()) return;
        h_ += "<div>";
        h_ += v_.Picture;
        line("</div>");
    }

    void Table() { AppendTable(h_, v_, TTableForm::Page); }

    // Totals by kind of configuration object, a table of their own.
    void KindTotals() {
        if (v_.Kinds.Kinds.empty()) return;
        line("<table class=\"default summary kinds\">");
        h_ += "<caption>" + HtmlEscape(kKindTotalsTitle) + "</caption><thead><tr>";
        for (const char* title : kKindTotalsColumns)
            h_ += "<th class=\"kind\" scope=\"col\">" + HtmlEscape(title) + "</th>";
        line("</tr></thead><tbody>");
        for (const auto& cells : KindTotalsCells(v_.Kinds, v_.Separate)) {
            h_ += "<tr><th class=\"kind\" scope=\"row\">" + HtmlEscape(cells[0]) + "</th>";
            for (std::size_t c = 1; c < cells.size(); ++c) h_ += "<td class=\"r\">" + HtmlEscape(cells[c]) + "</td>";
            line("</tr>");
        }
        line("</tbody>");
        line("</table>");
    }

    // The summary's sections: a heading line opens a table of its own; a
    // total line is set apart by a rule.
    void Summary() {
        bool open = false;
        auto close = [&] {
            if (!open) return;
            line("</tbody>");
            line("</table>");
            open = false;
        };
        for (const TSummaryLine& l : v_.Summary) {
            if (l.Role == TSummaryRole::Heading) {
                close();
                line("<h2 class=\"default\">" + HtmlEscape(l.Label) + "</h2>");
                continue;
            }
            if (!open) {
                line("<table class=\"default summary\">");
                line("<tbody>");
                open = true;
            }
            h_ += l.Role == TSummaryRole::Total ? "<tr class=\"total\">" : "<tr>";
            h_ += "<th scope=\"row\">" + HtmlEscape(l.Label) + "</th>";
            if (l.Value) {
                h_ += "<td class=\"r\">" + HtmlEscape(FormatNumber(*l.Value, v_.Separate)) + "</td>";
                h_ += "<td>" + HtmlEscape(l.Unit) + "</td><td class=\"r\">" + HtmlEscape(l.Note) + "</td>";
            } else {
                h_ += "<td colspan=\"3\">" + HtmlEscape(l.Note) + "</td>";
            }
            line("</tr>");
        }
        close();
    }

    // The section that closes the page (the advice): a heading, then a
    // title and a paragraph per entry.
    void Notes() {
        if (v_.NotesHeading.empty()) return;
        line("<section class=\"default notes\">");
        line("<h2>" + HtmlEscape(v_.NotesHeading) + "</h2>");
        for (const TExportNote& n : v_.Notes) {
            line("<h3>" + HtmlEscape(n.Title) + "</h3>");
            line("<p>" + HtmlEscape(n.Text) + "</p>");
        }
        line("</section>");
    }

    // In the head, run once the page is read.
    void Script() {
        if (v_.Rows.empty()) return;
        line("  <script>");
        block(HtmlPageScript());
        line("  </script>");
    }

    const TExportView& v_;
    const TPutPiece& put_;
    TPieceText h_;
};
} // namespace

// The page is HTML5: the same cells as the clipboard's table, its look in
// the style sheet instead of attributes HTML5 no longer has.
void WriteHtml(const TExportView& view, const TPutPiece& put) { THtmlPage(view, put).Write(); }

std::string RenderHtml(const TExportView& view) {
    std::string text;
    WriteHtml(view, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace morvane
