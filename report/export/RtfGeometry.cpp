#include "RtfGeometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "Utf8.h"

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

std::vector<int> RtfColumnWidths(const TExportView& view, int textWidth) {
    const std::size_t n = view.Columns.size();
    std::vector<int64_t> want(n), floor(n);
    const int64_t ppi = view.Style.PixelsPerInch > 0 ? view.Style.PixelsPerInch : 96;
    const int size = view.Style.FontSize;

    // Pixels to twips on the running sum, so that rounding does not add up.
    int64_t pixels = 0, edge = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TExportColumn& col = view.Columns[i];
        pixels += std::max(col.Width, 0);
        const int64_t next = (pixels * 1440 + ppi / 2) / ppi;
        want[i] = next - edge;
        edge = next;
        // Bold titles a tenth wider.
        int64_t need = Twips(WidestPiece(ColumnInfo(col.Column).Title, " "), size) * 11 / 10;
        for (const TExportRow& row : view.Rows) {
            const std::string text = CellText(row.Node->Row, col.Column, view.Separate);
            int64_t piece = Twips(WidestPiece(text, IsName(col.Column) ? "._" : ""), size);
            if (col.Column == view.TreeColumn) piece += int64_t(std::max(row.Level, 0)) * kRtfIndent;
            need = std::max(need, piece);
        }
        // No single column takes more than a third of the page for one piece.
        floor[i] = std::min(need + 2 * kRtfGap, int64_t(std::max(textWidth, 0)) / 3);
    }

    const int64_t width = std::max(textWidth, 0);
    // As on screen, widened where a piece of text would not fit on one line.
    std::vector<int64_t> fitted(n);
    for (std::size_t i = 0; i < n; ++i) fitted[i] = std::max(want[i], floor[i]);
    const int64_t total = std::accumulate(fitted.begin(), fitted.end(), int64_t(0));
    if (total > width) {
        const int64_t floors = std::accumulate(floor.begin(), floor.end(), int64_t(0));
        if (floors >= width) {
            for (std::size_t i = 0; i < n; ++i) fitted[i] = floors ? floor[i] * width / floors : 0;
        } else {
            // What each column has above its floor shrinks in proportion.
            const int64_t slack = total - floors, room = width - floors;
            for (std::size_t i = 0; i < n; ++i) fitted[i] = floor[i] + (fitted[i] - floor[i]) * room / slack;
        }
    }
    return std::vector<int>(fitted.begin(), fitted.end());
}

} // namespace morvane
