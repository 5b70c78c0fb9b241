#include "RtfGeometry.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "Utf8.h"

namespace morvane {

namespace {
// Longest run of characters that a line may not break: names break after "."
// and "_", titles at spaces, figures nowhere.
std::size_t LongestPiece(std::string_view text, std::string_view breaks) {
    std::size_t longest = 0, run = 0;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U' ' && breaks.find(' ') != std::string_view::npos) {
            run = 0;
            continue;
        }
        ++run;
        longest = std::max(longest, run);
        if (c < 0x80 && c != U' ' && breaks.find(static_cast<char>(c)) != std::string_view::npos) run = 0;
    }
    return longest;
}

bool IsName(int column) { return column == colTable || column == colObject; }
} // namespace

int RtfTextWidth(bool pageSetup, TMeasureSystem measure) {
    if (!pageSetup) return 12240 - 2 * 1800;
    const int paper = measure == TMeasureSystem::Metric ? 16840 : 15840;
    return paper - 2 * 720;
}

std::vector<int> RtfColumnWidths(const TExportView& view, int textWidth) {
    const std::size_t n = view.Columns.size();
    std::vector<int64_t> want(n), floor(n);
    const int64_t ppi = view.Style.PixelsPerInch > 0 ? view.Style.PixelsPerInch : 96;
    // An average character of the font: 0.6 em, one point 20 twips; bold
    // titles a little wider.
    const int64_t charTwips = std::max(1, view.Style.FontSize) * 12;

    // Pixels to twips on the running sum, so that rounding does not add up.
    int64_t pixels = 0, edge = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TExportColumn& col = view.Columns[i];
        pixels += std::max(col.Width, 0);
        const int64_t next = (pixels * 1440 + ppi / 2) / ppi;
        want[i] = next - edge;
        edge = next;
        int64_t need = int64_t(LongestPiece(ColumnInfo(col.Column).Title, " ")) * charTwips * 11 / 10;
        for (const TExportRow& row : view.Rows) {
            const std::string text = CellText(row.Node->Row, col.Column, view.Separate);
            int64_t piece = int64_t(LongestPiece(text, IsName(col.Column) ? "._" : "")) * charTwips;
            if (col.Column == view.TreeColumn) piece += int64_t(std::max(row.Level, 0)) * kRtfIndent;
            need = std::max(need, piece);
        }
        floor[i] = std::min(want[i], need + 2 * kRtfGap);
    }

    const int64_t total = std::accumulate(want.begin(), want.end(), int64_t(0));
    const int64_t width = std::max(textWidth, 0);
    std::vector<int64_t> fitted = want;
    if (total > width) {
        const int64_t floors = std::accumulate(floor.begin(), floor.end(), int64_t(0));
        if (floors >= width) {
            for (std::size_t i = 0; i < n; ++i) fitted[i] = floors ? floor[i] * width / floors : 0;
        } else {
            // What each column has above its floor shrinks in proportion.
            const int64_t slack = total - floors, room = width - floors;
            for (std::size_t i = 0; i < n; ++i) fitted[i] = floor[i] + (want[i] - floor[i]) * room / slack;
        }
    }
    return std::vector<int>(fitted.begin(), fitted.end());
}

} // namespace morvane
