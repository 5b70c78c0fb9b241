#include "RtfExport.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Utf8.h"

namespace morvane {

namespace {
struct TRgb {
    int R, G, B;
};
constexpr TRgb kTextColor{0, 0, 0};

struct TFont {
    std::string Name;
    int Size; // points
    bool Bold;
    TRgb Color;
};

// Writes text runs and collects the font and colour tables they use; a run
// names its font, colour and size only when they change from the run before.
class TRunWriter {
public:
    void Run(std::string& out, std::string_view text, const TFont& f) {
        if (text.empty()) return;
        if (f.Bold) out += "\\b";
        if (f.Name != lastFont_) {
            out += "\\f" + std::to_string(IndexOf(fonts_, f.Name));
            lastFont_ = f.Name;
        }
        const std::string color = ColorEntry(f.Color);
        if (color != lastColor_) {
            out += "\\cf" + std::to_string(IndexOf(colors_, color) + 1);
            lastColor_ = color;
        }
        if (f.Size != lastSize_) {
            out += "\\fs" + std::to_string(f.Size * 2);
            lastSize_ = f.Size;
        }
        out += ' ';
        out += RtfEscape(text);
        if (f.Bold) out += "\\b0";
    }

    std::string FontTable() const {
        std::string t = "{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            t += "{\\f" + std::to_string(i) + " " + FontName(fonts_[i]) + ";}";
        return t + "}";
    }

    std::string ColorTable() const {
        std::string t = "{\\colortbl;";
        for (const std::string& c : colors_) t += c;
        return t + "}";
    }

private:
    // Readers take a font name as plain text up to ";". The names are the
    // program's own; anything that could end or escape the entry is dropped.
    static std::string FontName(std::string_view name) {
        std::string out;
        for (char c : name)
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}' && c != ';') out.push_back(c);
        return out;
    }
    static std::string ColorEntry(const TRgb& c) {
        return "\\red" + std::to_string(c.R) + "\\green" + std::to_string(c.G) + "\\blue" + std::to_string(c.B) + ";";
    }
    static std::size_t IndexOf(std::vector<std::string>& list, const std::string& v) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == v) return i;
        list.push_back(v);
        return list.size() - 1;
    }

    std::vector<std::string> fonts_, colors_;
    std::string lastFont_, lastColor_;
    int lastSize_ = -1;
};

std::string_view HeaderAlign(TAlign a) {
    switch (a) {
    case TAlign::Right: return "\\qr";
    case TAlign::Center: return "\\qc";
    default: return "\\ql";
    }
}

// Left is the paragraph default, so cells only name the other alignments.
std::string_view CellAlign(TAlign a) {
    switch (a) {
    case TAlign::Right: return "\\qr";
    case TAlign::Center: return "\\qc";
    default: return "";
    }
}
} // namespace

std::string RtfEscape(std::string_view text) {
    std::string out;
    for (char16_t u : ToUtf16(text)) {
        if (u == u'\r') continue;
        if (u == u'\n') {
            out += "{\\par}";
            continue;
        }
        // The control word takes a signed 16-bit number; '?' stands for the
        // character in readers that ignore \u.
        out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "\\'3f";
    }
    return out;
}

namespace {
// Spaces become non-breaking, so a cell's text stays on one line. A name too
// long for its cell gets a zero-width space after each "." and "_" inside it:
// the only places a word processor may then break it. (Only then: the
// character goes along when the text is copied out of the document.)
std::string CellForRtf(std::string_view text, bool name) {
    std::string out;
    const std::u32string chars = DecodeUtf8(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        AppendUtf8(out, c == U' ' ? char32_t(0xA0) : c);
        if (name && (c == U'.' || c == U'_') && i > 0 && i + 1 < chars.size()) AppendUtf8(out, 0x200B);
    }
    return out;
}

// One row definition: thin borders on every side of each cell, edges as the
// running sum of the widths.
std::string RowDefinition(const std::vector<int>& widths, bool header) {
    std::string d = "\\trowd\\trgaph" + std::to_string(kRtfGap);
    if (header) d += "\\trhdr";
    int64_t edge = 0;
    for (int w : widths) {
        edge += w;
        d += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        d += "\\cellx" + std::to_string(edge);
    }
    return d;
}
} // namespace

std::string RenderRtf(const TExportView& view, TMeasureSystem measure) {
    const TExportStyle& s = view.Style;
    const TFont headerFont{s.FontName, s.FontSize, s.HeaderBold, kTextColor};
    const TFont cellFont{s.FontName, s.FontSize, false, kTextColor};
    const std::string_view eol = view.Plain ? "" : "\r\n";
    const std::vector<int> widths = RtfColumnWidths(view, RtfTextWidth(!view.Plain, measure));
    TRunWriter runs;

    // The header row is defined on its own, marked to repeat on every page;
    // the rows after it share the second definition.
    std::string body = "\\uc1\\lang1049";
    body += RowDefinition(widths, true);
    body += "\\pard\\intbl";
    for (const TExportColumn& col : view.Columns) {
        body += HeaderAlign(col.Align);
        runs.Run(body, ColumnInfo(col.Column).Title, headerFont);
        body += "\\cell";
    }
    body += "\\row";
    body += eol;
    if (!view.Rows.empty()) body += RowDefinition(widths, false);

    for (const TExportRow& row : view.Rows) {
        for (std::size_t c = 0; c < view.Columns.size(); ++c) {
            const TExportColumn& col = view.Columns[c];
            body += "\\pard\\intbl";
            body += CellAlign(col.Align);
            if (col.Column == view.TreeColumn && row.Level >= 1)
                body += "\\li" + std::to_string(row.Level * kRtfIndent);
            const std::string text = CellText(row.Node->Row, col.Column, view.Separate);
            const int indent = col.Column == view.TreeColumn ? std::max(row.Level, 0) * kRtfIndent : 0;
            const bool wraps = (col.Column == colTable || col.Column == colObject) &&
                               // a fifth more than the estimate: the reader's font may be wider
                               RtfTextTwips(text, s.FontSize) * 6 / 5 + indent + 2 * kRtfGap > widths[c];
            runs.Run(body, CellForRtf(text, wraps), cellFont);
            body += "\\cell";
        }
        body += "\\row";
        body += eol;
    }
    body += "\\pard\\par";
    // Totals by kind, one paragraph each.
    for (const auto& cells : KindTotalsCells(view.Kinds, view.Separate)) {
        runs.Run(body,
                 cells[0] + ": таблиц " + cells[1] + ", всего " + cells[2] + ", на диске " + cells[3] + " (" +
                     cells[4] + " % файла)",
                 cellFont);
        body += "\\par";
        body += eol;
    }
    // The file-level summary, one paragraph per line.
    for (const TSummaryLine& line : view.Summary) {
        runs.Run(body, SummaryText(line, view.Separate), cellFont);
        body += "\\par";
        body += eol;
    }
    // The closing section: its heading, then each entry's title and text.
    if (!view.NotesHeading.empty()) {
        body += "\\par\\b ";
        runs.Run(body, view.NotesHeading, cellFont);
        body += "\\b0\\par";
        body += eol;
        for (const TExportNote& n : view.Notes) {
            body += "\\b ";
            runs.Run(body, n.Title, cellFont);
            body += "\\b0\\par";
            runs.Run(body, n.Text, cellFont);
            body += "\\par";
            body += eol;
        }
    }

    std::string doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1049";
    doc += runs.FontTable();
    doc += runs.ColorTable();
    if (!view.Plain) {
        doc += measure == TMeasureSystem::Metric ? "\\paperw16840\\paperh11907" : "\\paperw15840\\paperh12240";
        doc += "\\margl720\\margr720\\margt720\\margb720\\landscape";
    }
    doc += body;
    doc += "}";
    return doc;
}

} // namespace morvane
