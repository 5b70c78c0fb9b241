#include "HtmlExport.h"

#include "Utf8.h"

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

std::string ClassRule(std::string_view name, const TExportStyle& s, bool bold) {
    std::string r = ".";
    r += name;
    r += "{font-family: '" + HtmlEscape(s.FontName) + "'; ";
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

std::string HtmlEscape(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (char c : valid) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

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
                for (int i = 0; i < row.Level; ++i)
                    h += i == 0 ? " <td height=\"" + rowHeight + "px\" class=\"normalborder\">&nbsp;</td>"
                                : std::string(" <td>&nbsp;</td>");
            }
            h += " <td class=\"normalborder\"  height=\"" + rowHeight + "px\"";
            h += AlignAttr(col.Align);
            if (tree && row.Level < deepest) h += " colspan=\"" + Num(deepest - row.Level + 1) + "\"";
            h += ">";
            h += HtmlEscape(CellText(row.Node->Row, col.Column, view.Separate));
            h += "</td>";
        }
        h += " </tr>";
        h += kEol;
    }
    h += "</table>";
    return h;
}

std::string RenderHtml(const TExportView& view) {
    std::string h;
    h += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">";
    h += kEol;
    h += "<html>";
    h += kEol;
    h += "<head>";
    h += kEol;
    h += "  ";
    h += kMeta;
    h += kEol;
    h += "  <title>" + HtmlEscape(view.FilePath) + "</title>";
    h += kEol;
    h += "</head>";
    h += kEol;
    h += "<body>";
    h += kEol;
    if (!view.Picture.empty()) {
        h += "<div>" + view.Picture + "</div>";
        h += kEol;
    }
    h += RenderHtmlTable(view);
    h += "</body>";
    h += kEol;
    h += "</html>";
    h += kEol;
    return h;
}

} // namespace morvane
