/*
 * Lays out an export view as a text table with aligned columns. All cells are first collected as
 * cleaned, indented text, with the header as the first line; column widths are then measured over
 * the whole set, and only after that is any line written. Widths count characters rather than
 * bytes, so Cyrillic text lines up with Latin.
 */
#include "TextTable.h"

#include <algorithm>
#include <vector>

#include "Utf8.h"

namespace morvane {

namespace {
constexpr std::size_t kIndent = 2;      // spaces per tree level
constexpr std::string_view kGap = "  "; // between columns

std::string Line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                 const std::vector<TAlign>& aligns) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += kGap;
        const std::size_t len = Utf8Length(cells[i]);
        // The sizes are unsigned, so a plain subtraction would wrap to a huge padding if a cell
        // were longer than its width.
        const std::size_t pad = widths[i] > len ? widths[i] - len : 0;
        if (aligns[i] == TAlign::Right) {
            out.append(pad, ' ');
            out += cells[i];
        } else if (aligns[i] == TAlign::Center) {
            // An odd remainder goes to the right: a padding of 5 becomes 2 spaces before and 3
            // after.
            out.append(pad / 2, ' ');
            out += cells[i];
            out.append(pad - pad / 2, ' ');
        } else {
            out += cells[i];
            out.append(pad, ' ');
        }
    }
    // For a line of spaces only, the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    out.erase(out.find_last_not_of(' ') + 1);
    out += '\n';
    return out;
}

// A terminal shows control characters as garbage or acts on them.
std::string Printable(std::string_view text) {
    std::string out = ValidUtf8(text);
    // Bytes from 0x80 up belong to multi-byte characters and must stay; the cast keeps them from
    // comparing as negative where char is signed.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}
} // namespace

std::string RenderTextTable(const TExportView& view) {
    const std::size_t n = view.Columns.size();
    std::vector<std::vector<std::string>> lines;
    lines.reserve(view.Rows.size() + 1);

    std::vector<std::string> header;
    std::vector<TAlign> aligns;
    for (const TExportColumn& col : view.Columns) {
        header.push_back(Printable(ColumnInfo(col.Column).Title));
        aligns.push_back(col.Align);
    }
    lines.push_back(std::move(header));
    for (const TExportRow& row : view.Rows) {
        std::vector<std::string> cells;
        for (const TExportColumn& col : view.Columns) {
            std::string text = Printable(CellText(row.Node->Row, col.Column, view.Separate));
            // The indent becomes part of the cell before widths are measured, so the column grows
            // with it: level 2 adds 4 spaces.
            if (col.Column == view.TreeColumn && row.Level > 0)
                text.insert(0, static_cast<std::size_t>(row.Level) * kIndent, ' ');
            cells.push_back(std::move(text));
        }
        lines.push_back(std::move(cells));
    }

    std::vector<std::size_t> widths(n, 0);
    for (const auto& cells : lines)
        for (std::size_t i = 0; i < n; ++i) widths[i] = std::max(widths[i], Utf8Length(cells[i]));

    std::string out = Line(lines[0], widths, aligns);
    std::size_t ruleLength = 0;
    // The rule spans the columns and the gaps between them: widths 5 and 3 give 5 + 2 + 3 = 10
    // dashes.
    for (std::size_t i = 0; i < n; ++i) ruleLength += widths[i] + (i ? kGap.size() : 0);
    out.append(ruleLength, '-');
    out += '\n';
    for (std::size_t r = 1; r < lines.size(); ++r) out += Line(lines[r], widths, aligns);
    return out;
}

} // namespace morvane
