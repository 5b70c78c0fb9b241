#include "RtfExport.h"

#include <cstdint>
#include <vector>

#include "Utf8.h"

namespace morvane {

namespace {
struct TRgb { int R, G, B; };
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
        return "\\red" + std::to_string(c.R) + "\\green" + std::to_string(c.G) + "\\blue" +
               std::to_string(c.B) + ";";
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

std::string RenderRtf(const TExportView& view, TMeasureSystem measure) {
    const TExportStyle& s = view.Style;
    const TFont headerFont{s.FontName, s.FontSize, s.HeaderBold, kTextColor};
    const TFont cellFont{s.FontName, s.FontSize, false, kTextColor};
    const std::string_view eol = view.Plain ? "" : "\r\n";
    TRunWriter runs;

    // Cell edges in twips: the running sum of pixel widths, converted once so
    // that rounding does not add up.
    std::string body = "\\uc1\\trowd\\trgaph70";
    const int64_t ppi = s.PixelsPerInch > 0 ? s.PixelsPerInch : 96;
    int64_t edge = 0;
    for (const TExportColumn& col : view.Columns) {
        edge += col.Width;
        body += "\\cellx" + std::to_string((edge * 1440 + ppi / 2) / ppi);
    }

    body += "\\pard\\intbl";
    for (const TExportColumn& col : view.Columns) {
        body += HeaderAlign(col.Align);
        runs.Run(body, ColumnInfo(col.Column).Title, headerFont);
        body += "\\cell";
    }
    body += "\\row";

    for (const TExportRow& row : view.Rows) {
        for (const TExportColumn& col : view.Columns) {
            body += "\\pard\\intbl";
            body += CellAlign(col.Align);
            if (col.Column == view.TreeColumn && row.Level >= 1) {
                for (int i = 0; i < row.Level; ++i) body += "\\tab";
                body += ' ';
            }
            runs.Run(body, CellText(row.Node->Row, col.Column, view.Separate), cellFont);
            body += "\\cell";
        }
        body += "\\row";
        body += eol;
    }
    body += "\\pard\\par";

    std::string doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043";
    doc += runs.FontTable();
    doc += runs.ColorTable();
    if (!view.Plain) {
        doc += measure == TMeasureSystem::Metric ? "\\paperw16840\\paperh11907" : "\\paperw15840\\paperh12240";
        doc += "\\margl720\\margr720\\margt720\\margb720";
    }
    doc += body;
    doc += "}";
    return doc;
}

} // namespace morvane
