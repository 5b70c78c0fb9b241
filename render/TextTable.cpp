#include "render/TextTable.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "lowlevel/ParallelBlocks.h"
#include "render/PieceText.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
constexpr std::size_t kIndent = 2;      // spaces per tree level
constexpr std::string_view kGap = "  "; // between columns

void AppendLine(std::string& out, const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                const std::vector<TAlign>& aligns) {
    const std::size_t begin = out.size();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += kGap;
        const std::size_t len = Utf8Length(cells[i]);
        const std::size_t pad = widths[i] > len ? widths[i] - len : 0;
        if (aligns[i] == TAlign::Right) {
            out.append(pad, ' ');
            out += cells[i];
        } else if (aligns[i] == TAlign::Center) {
            out.append(pad / 2, ' ');
            out += cells[i];
            out.append(pad - pad / 2, ' ');
        } else {
            out += cells[i];
            out.append(pad, ' ');
        }
    }
    // No trailing spaces, none before this line either.
    const std::size_t last = out.find_last_not_of(' ');
    out.erase(last == std::string::npos || last < begin ? begin : last + 1);
    out += '\n';
}

// A terminal shows control characters as garbage or acts on them.
std::string Printable(std::string_view text) {
    std::string out = ValidUtf8(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// A row's cells as the table shows them, into cells (kept between rows).
void RowCells(const TExportView& view, const TExportRow& row, std::vector<std::string>& cells) {
    cells.clear();
    for (const TExportColumn& col : view.Columns) {
        std::string text = Printable(CellText(row.Node->Row, col.Column, view.Separate));
        if (col.Column == view.TreeColumn && row.Level > 0)
            text.insert(0, static_cast<std::size_t>(row.Level) * kIndent, ' ');
        cells.push_back(std::move(text));
    }
}
} // namespace

// Two passes over the rows: the first measures the columns, the second writes
// the lines; a row's cells are made again rather than kept for all rows. Both
// passes go over blocks of rows on the view's threads; the second makes a few
// blocks at a time and hands them on in order, so the text is never whole.
void WriteTextTable(const TExportView& view, const TPutPiece& put) {
    constexpr std::size_t kBlockRows = 512;
    const std::size_t n = view.Columns.size();
    std::vector<std::string> header;
    std::vector<TAlign> aligns;
    for (const TExportColumn& col : view.Columns) {
        header.push_back(Printable(ColumnInfo(col.Column).Title));
        aligns.push_back(col.Align);
    }

    std::vector<std::size_t> widths(n, 0);
    for (std::size_t i = 0; i < n; ++i) widths[i] = Utf8Length(header[i]);
    std::mutex merging;
    ParallelBlocks(view.Rows.size(), view.Threads, kBlockRows, [&](std::size_t begin, std::size_t end) {
        std::vector<std::string> cells;
        std::vector<std::size_t> blockWidths(n, 0);
        for (std::size_t r = begin; r < end; ++r) {
            RowCells(view, view.Rows[r], cells);
            for (std::size_t i = 0; i < n; ++i) blockWidths[i] = std::max(blockWidths[i], Utf8Length(cells[i]));
        }
        const std::lock_guard lock(merging);
        for (std::size_t i = 0; i < n; ++i) widths[i] = std::max(widths[i], blockWidths[i]);
    });

    TPieceText out(&put);
    AppendLine(out.Text(), header, widths, aligns);
    std::size_t ruleLength = 0;
    for (std::size_t i = 0; i < n; ++i) ruleLength += widths[i] + (i ? kGap.size() : 0);
    out.Text().append(ruleLength, '-');
    out += '\n';
    const std::size_t window = kBlockRows * std::max(view.Threads, 1u) * 2;
    for (std::size_t start = 0; start < view.Rows.size(); start += window) {
        const std::size_t stop = std::min(view.Rows.size(), start + window);
        std::vector<std::string> lines((stop - start + kBlockRows - 1) / kBlockRows);
        ParallelBlocks(lines.size(), view.Threads, 1, [&](std::size_t first, std::size_t last) {
            std::vector<std::string> cells;
            for (std::size_t b = first; b < last; ++b) {
                const std::size_t end = std::min(stop, start + (b + 1) * kBlockRows);
                for (std::size_t r = start + b * kBlockRows; r < end; ++r) {
                    RowCells(view, view.Rows[r], cells);
                    AppendLine(lines[b], cells, widths, aligns);
                }
            }
        });
        for (std::string& block : lines) {
            out.AppendLines(block);
            block = {};
        }
    }
    out.Flush();
}

std::string RenderTextTable(const TExportView& view) {
    std::string text;
    WriteTextTable(view, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace morvane
