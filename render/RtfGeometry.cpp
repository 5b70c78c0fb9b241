#include "render/RtfGeometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
// Width of a character in hundredths of an em, as the common sans-serif faces
// draw it: capitals wide, lower case narrower, figures in between.
int64_t CharEms(char32_t c) {
    if (c == U' ' || c == 0xA0) return 32;
    if ((c >= U'A' && c <= U'Z') || (c >= 0x410 && c <= 0x42F) || c == 0x401) return 76;
    if (c >= U'0' && c <= U'9') return 64;
    if (c == U'.' || c == U',' || c == U'-') return 36;
    return 62;
}

int64_t Twips(int64_t ems, int fontSize) { return ems * int64_t(std::max(1, fontSize)) * 20 / 100; }

// Widest run of characters that a line may not break, in hundredths of an
// em: names break after "." and "_", titles at spaces, figures nowhere.
int64_t WidestPiece(std::string_view text, std::string_view breaks) {
    int64_t widest = 0, run = 0;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U' ' && breaks.find(' ') != std::string_view::npos) {
            run = 0;
            continue;
        }
        run += CharEms(c);
        widest = std::max(widest, run);
        if (c < 0x80 && c != U' ' && breaks.find(static_cast<char>(c)) != std::string_view::npos) run = 0;
    }
    return widest;
}

bool IsName(int column) { return column == colTable || column == colObject; }

} // namespace

int64_t RtfTextTwips(std::string_view text, int fontSize) {
    int64_t ems = 0;
    for (char32_t c : DecodeUtf8(text)) ems += CharEms(c);
    return Twips(ems, fontSize);
}

int RtfTextWidth(bool pageSetup, TMeasureSystem measure) {
    if (!pageSetup) return 12240 - 2 * 1800;
    const int paper = measure == TMeasureSystem::Metric ? 16840 : 15840;
    return paper - 2 * 720;
}

namespace {
// What each column wants (its screen width) and needs (its widest piece that
// may not break) at one font size; titles wrap at their spaces.
struct TColumnNeeds {
    std::vector<int64_t> Want, Need;
    std::vector<bool> Figure;
};

TColumnNeeds Needs(const TExportView& view, int width, int size) {
    const std::size_t n = view.Columns.size();
    TColumnNeeds c{std::vector<int64_t>(n), std::vector<int64_t>(n), std::vector<bool>(n)};
    const int64_t ppi = view.Style.PixelsPerInch > 0 ? view.Style.PixelsPerInch : 96;
    // Pixels to twips on the running sum, so that rounding does not add up.
    int64_t pixels = 0, edge = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TExportColumn& col = view.Columns[i];
        pixels += std::max(col.Width, 0);
        const int64_t next = (pixels * 1440 + ppi / 2) / ppi;
        c.Want[i] = next - edge;
        edge = next;
        c.Figure[i] = !IsTextColumn(col.Column);
        // A fifth more than the estimate, as the reader's font may be wider
        // (LibreOffice draws a missing Segoe UI in a wider face); bold
        // titles a tenth wider still.
        int64_t need =
            Twips(WidestPiece(ColumnInfo(col.Column).Title, " "), size) * 6 / 5 * 11 / 10 + 2 * int64_t{kRtfGap};
        // Figures never break; names break after "." and "_" (and at a
        // space), prose at its spaces.
        const std::string_view breaks = c.Figure[i] ? "" : IsName(col.Column) ? "._ " : " ";
        int64_t widest = 0;
        for (const TExportRow& row : view.Rows) {
            int64_t piece =
                Twips(WidestPiece(CellText(row.Node->Row, col.Column, view.Separate), breaks), size) * 6 / 5;
            if (col.Column == view.TreeColumn) piece += int64_t(std::max(row.Level, 0)) * kRtfIndent;
            widest = std::max(widest, piece);
        }
        // No text column takes more than a third of the page for one piece.
        if (!c.Figure[i]) widest = std::min(widest + 2 * int64_t{kRtfGap}, int64_t(width) / 3) - 2 * int64_t{kRtfGap};
        c.Need[i] = std::max(need, widest + 2 * int64_t{kRtfGap});
    }
    return c;
}

int64_t Sum(const std::vector<int64_t>& v) { return std::accumulate(v.begin(), v.end(), int64_t(0)); }
} // namespace

TRtfLayout RtfLayout(const TExportView& view, int textWidth) {
    const std::size_t n = view.Columns.size();
    const int64_t width = std::max(textWidth, 0);
    const int first = std::max(view.Style.FontSize, kRtfMinFontSize);
    // A point smaller each time until the needs fit.
    TColumnNeeds c;
    int size = first;
    for (;; --size) {
        c = Needs(view, int(width), size);
        if (Sum(c.Need) <= width || size <= kRtfMinFontSize) break;
    }

    std::vector<int64_t> fitted(n);
    const int64_t needs = Sum(c.Need);
    if (needs <= width) {
        // As on screen, widened where a piece of text would not fit on one
        // line; what each column has beyond its need shrinks in proportion
        // when that is wider than the page.
        for (std::size_t i = 0; i < n; ++i) fitted[i] = std::max(c.Want[i], c.Need[i]);
        const int64_t total = Sum(fitted);
        if (total > width) {
            const int64_t slack = total - needs, room = width - needs;
            for (std::size_t i = 0; i < n; ++i) fitted[i] = c.Need[i] + (fitted[i] - c.Need[i]) * room / slack;
        }
    } else {
        // Even the smallest font does not fit: figures keep their width, the
        // text columns share the rest (their names then break anywhere).
        int64_t figures = 0, texts = 0;
        for (std::size_t i = 0; i < n; ++i) (c.Figure[i] ? figures : texts) += c.Need[i];
        if (figures >= width || texts == 0) {
            for (std::size_t i = 0; i < n; ++i) fitted[i] = needs ? c.Need[i] * width / needs : 0;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                fitted[i] = c.Figure[i] ? c.Need[i] : c.Need[i] * (width - figures) / texts;
        }
    }
    return {std::vector<int>(fitted.begin(), fitted.end()), size};
}

std::vector<int> RtfColumnWidths(const TExportView& view, int textWidth) { return RtfLayout(view, textWidth).Widths; }

} // namespace morvane
