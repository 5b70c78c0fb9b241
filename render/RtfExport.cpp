#include "render/RtfExport.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lowlevel/Utf8.h"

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
// A figure's spaces become non-breaking, so it stays on one line. A name
// too long for its cell gets a zero-width space after each "." and "_"
// inside it: the only places besides its spaces where a word processor may
// then break it. (Only then: the character goes along when the text is
// copied out of the document.) Prose wraps at its spaces as it is.
std::string CellForRtf(std::string_view text, bool figure, bool name) {
    std::string out;
    const std::u32string chars = DecodeUtf8(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        AppendUtf8(out, figure && c == U' ' ? char32_t(0xA0) : c);
        if (name && (c == U'.' || c == U'_') && i > 0 && i + 1 < chars.size()) AppendUtf8(out, 0x200B);
    }
    return out;
}

// One row definition: kept whole on one page, thin borders on every side of
// each cell, edges as the running sum of the widths. The header row repeats
// on every page (Word honours it; LibreOffice Writer 7.4 does not read it).
std::string RowDefinition(const std::vector<int>& widths, bool header) {
    std::string d = "\\trowd\\trgaph" + std::to_string(kRtfGap) + "\\trkeep";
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

namespace {
class TRtfDocument {
public:
    TRtfDocument(const TExportView& view, TMeasureSystem measure)
        : v_(view), measure_(measure), eol_(view.Plain ? "" : "\r\n"),
          layout_(RtfLayout(view, RtfTextWidth(!view.Plain, measure))), header_{view.Style.FontName, layout_.FontSize,
                                                                                view.Style.HeaderBold, kTextColor},
          cell_{view.Style.FontName, layout_.FontSize, false, kTextColor} {}

    // The document's parts, in the order they are written.
    std::string Render() {
        body_ = "\\uc1\\lang1049";
        if (!v_.Plain) Footer();
        TitleBlock();
        Table();
        KindTotals();
        Summary();
        Notes();
        return Start() + body_ + "}";
    }

private:
    // Font and colour tables (filled by the runs of the body), then the page.
    std::string Start() const {
        std::string doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1049";
        doc += runs_.FontTable();
        doc += runs_.ColorTable();
        if (!v_.Plain) {
            doc += measure_ == TMeasureSystem::Metric ? "\\paperw16840\\paperh11907" : "\\paperw15840\\paperh12240";
            doc += "\\margl720\\margr720\\margt720\\margb720\\landscape";
        }
        return doc;
    }

    // "Страница N из M" centred at the foot of every page, in the default
    // font (the table's) a size smaller.
    void Footer() {
        body_ += "{\\footer\\pard\\plain\\qc\\fs16 " + RtfEscape("Страница ") +
                 "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}" + RtfEscape(" из ") +
                 "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}";
        body_ += eol_;
    }

    // The database's file name, its full path, when it was analysed and by what.
    void TitleBlock() {
        if (v_.FilePath.empty()) return;
        const TFont title{v_.Style.FontName, 14, true, kTextColor};
        body_ += "\\pard\\keepn";
        runs_.Run(body_, FileNameOf(v_.FilePath), title);
        body_ += "\\par";
        body_ += eol_;
        body_ += "\\pard\\keepn";
        runs_.Run(body_, v_.FilePath, cell_);
        body_ += "\\par";
        body_ += eol_;
        body_ += "\\pard\\keepn\\sa120";
        runs_.Run(body_,
                  (v_.AnalysedAt ? "Время анализа: " + AnalysisTimeText(v_.AnalysedAt) + " · " : "") + ProgramVersion(),
                  cell_);
        body_ += "\\par\\pard";
        body_ += eol_;
    }

    // The header row is defined on its own, marked to repeat on every page;
    // the rows after it share the second definition.
    void Table() {
        const std::vector<int>& widths = layout_.Widths;
        body_ += RowDefinition(widths, true);
        body_ += "\\pard\\intbl";
        for (const TExportColumn& col : v_.Columns) {
            body_ += HeaderAlign(col.Align);
            runs_.Run(body_, ColumnInfo(col.Column).Title, header_);
            body_ += "\\cell";
        }
        body_ += "\\row";
        body_ += eol_;
        if (!v_.Rows.empty()) body_ += RowDefinition(widths, false);

        for (const TExportRow& row : v_.Rows) {
            for (std::size_t c = 0; c < v_.Columns.size(); ++c) {
                const TExportColumn& col = v_.Columns[c];
                body_ += "\\pard\\intbl";
                body_ += CellAlign(col.Align);
                if (col.Column == v_.TreeColumn && row.Level >= 1)
                    body_ += "\\li" + std::to_string(row.Level * kRtfIndent);
                const std::string text = CellText(row.Node->Row, col.Column, v_.Separate);
                const int indent = col.Column == v_.TreeColumn ? std::max(row.Level, 0) * kRtfIndent : 0;
                const bool name = col.Column == colTable || col.Column == colObject;
                const bool wraps =
                    name &&
                    // a fifth more than the estimate: the reader's font may be wider
                    RtfTextTwips(text, layout_.FontSize) * 6 / 5 + indent + 2 * int64_t{kRtfGap} > widths[c];
                runs_.Run(body_, CellForRtf(text, !IsTextColumn(col.Column), wraps), cell_);
                body_ += "\\cell";
            }
            body_ += "\\row";
            body_ += eol_;
        }
        body_ += "\\pard\\par";
    }

    // Totals by kind, one paragraph each.
    void KindTotals() {
        const TFont line{v_.Style.FontName, v_.Style.FontSize, false, kTextColor};
        for (const auto& cells : KindTotalsCells(v_.Kinds, v_.Separate)) {
            body_ += "\\pard";
            runs_.Run(body_,
                      cells[0] + ": таблиц " + cells[1] + ", всего " + cells[2] + ", на диске " + cells[3] + " (" +
                          cells[4] + " % файла)",
                      line);
            body_ += "\\par";
            body_ += eol_;
        }
    }

    // The file-level summary, one paragraph per line. A heading opens a
    // section with some room above it and stays with its lines, which are
    // indented under it; a total is bold.
    void Summary() {
        const TFont line{v_.Style.FontName, v_.Style.FontSize, false, kTextColor};
        const TFont bold{v_.Style.FontName, v_.Style.FontSize, true, kTextColor};
        bool headed = false;
        for (const TSummaryLine& l : v_.Summary) {
            const bool heading = l.Role == TSummaryRole::Heading;
            headed = headed || heading;
            body_ += heading ? "\\pard\\sb120\\keepn" : headed ? "\\pard\\li" + std::to_string(kRtfIndent) : "\\pard";
            runs_.Run(body_, SummaryText(l, v_.Separate), l.Role == TSummaryRole::Line ? line : bold);
            body_ += "\\par";
            body_ += eol_;
        }
    }

    // The closing section (the advice): its heading, then each entry's
    // title and text.
    void Notes() {
        if (v_.NotesHeading.empty()) return;
        const TFont line{v_.Style.FontName, v_.Style.FontSize, false, kTextColor};
        body_ += "\\par\\b ";
        runs_.Run(body_, v_.NotesHeading, line);
        body_ += "\\b0\\par";
        body_ += eol_;
        for (const TExportNote& n : v_.Notes) {
            body_ += "\\b ";
            runs_.Run(body_, n.Title, line);
            body_ += "\\b0\\par";
            runs_.Run(body_, n.Text, line);
            body_ += "\\par";
            body_ += eol_;
        }
    }

    const TExportView& v_;
    TMeasureSystem measure_;
    std::string_view eol_;
    TRtfLayout layout_;
    TFont header_, cell_;
    TRunWriter runs_;
    std::string body_;
};
} // namespace

std::string RenderRtf(const TExportView& view, TMeasureSystem measure) { return TRtfDocument(view, measure).Render(); }

} // namespace morvane
