/*
 * Writes the view as delimited text. One row writer serves the clipboard formats and the CSV file,
 * putting its lines into a TPieceText. The string renderers take the collected text from it, while
 * the file writer gives it a callback and adds the byte-order mark, summary, totals by kind and
 * notes around the rows. In each section a cell is first guarded against being read as a formula
 * and then quoted.
 */
#include "render/TextExport.h"

#include <algorithm>
#include <cmath>

#include "analysis/FormatNumber.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kEol = "\r\n";

void Delimited(TPieceText& out, const TExportView& view, std::string_view separator, bool separate) {
    const std::string sep = separator.empty() ? std::string(",") : std::string(separator);
    const int deepest = view.DeepestLevel;

    auto line = [&](auto&& cellOf, int level) {
        bool first = true;
        for (const TExportColumn& col : view.Columns) {
            if (!first) out += sep;
            first = false;
            // The tree column is padded to the same number of cells on each line, or the columns
            // after it would shift. With deepest = 2 and level = 1, one separator goes before the
            // name and one after it, making three cells.
            const bool tree = col.Column == view.TreeColumn;
            const int before = tree ? level : 0;
            const int after = tree && level < deepest ? deepest - level : 0;
            for (int i = 0; i < before; ++i) out += sep;
            // The guard has to run before the quoting: it looks at the first character, which
            // would be a double quote in a quoted cell.
            out += QuoteCell(GuardFormula(cellOf(col.Column)), sep);
            for (int i = 0; i < after; ++i) out += sep;
        }
        out += kEol;
        out.Spill();
    };

    // The header goes through the same lambda at level 0, so the tree column's title stands in the
    // first of its cells and the others stay empty.
    line([](int column) { return std::string(ExportColumnTitle(column)); }, 0);
    // A share is a decimal: a spreadsheet reads it as a number with a decimal
    // point, except where ";" separates the cells (locales of the decimal comma).
    const bool decimalComma = sep == ";";
    for (const TExportRow& row : view.Rows)
        line(
            [&](int column) {
                std::string text = ExportCellText(view, row.Node->Row, column, separate);
                // Limited to the share column, so that commas in names and other texts are kept.
                if (column == colShare && view.DecimalPoint.empty() && !decimalComma)
                    std::replace(text.begin(), text.end(), ',', '.');
                return text;
            },
            row.Level);
}

std::string Delimited(const TExportView& view, std::string_view separator, bool separate) {
    TPieceText out;
    Delimited(out, view, separator, separate);
    return out.Take();
}
} // namespace

std::string SharePercentText(double share, bool decimalComma) {
    // Rounding to whole tenths of a percent first leaves only integers to print: 0.027 becomes 27,
    // then "2.7%". The decimal sign therefore depends on the argument alone, not on the C locale.
    const long long tenths = std::llround(share * 1000);
    return std::to_string(tenths / 10) + (decimalComma ? "," : ".") + std::to_string(tenths % 10) + "%";
}

std::string GuardFormula(std::string_view text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return "'" + std::string(text);
    return std::string(text);
}

std::string QuoteCell(std::string_view text, std::string_view separator) {
    std::string valid = ValidUtf8(text);
    // An empty separator is found at position 0 of any string, so without the first test each cell
    // would be quoted.
    const bool quote = (!separator.empty() && valid.find(separator) != std::string::npos) ||
                       valid.find_first_of("\"\r\n") != std::string::npos;
    if (!quote) return valid;
    std::string out = "\"";
    for (char c : valid) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string RenderCsv(const TExportView& view, std::string_view separator) { return Delimited(view, separator, false); }

void WriteCsvFile(const TExportView& view, std::string_view separator, const TPutPiece& put) {
    // The same fallback as in Delimited, repeated because the sections below the rows use sep
    // directly and must match them.
    const std::string sep = separator.empty() ? std::string(",") : std::string(separator);
    TPieceText out(&put);
    out += kBom;
    Delimited(out, view, sep, false);
    auto cellsLine = [&](std::initializer_list<std::string> cells) {
        bool first = true;
        for (const std::string& cell : cells) {
            if (!first) out += sep;
            first = false;
            out += QuoteCell(GuardFormula(cell), sep);
        }
        out += kEol;
    };
    // A line without a value still gets an empty cell, which keeps the unit and the last cell in
    // their columns. That last cell holds the share when there is one, otherwise the note.
    if (!view.Summary.empty()) {
        out += kEol;
        // A share as a spreadsheet reads a percentage: "2.7%" (or "2,7%"), a number.
        for (const TSummaryLine& s : view.Summary)
            cellsLine({s.Label, s.Value ? FormatNumber(*s.Value, false) : std::string(), s.Unit,
                       s.Share ? SharePercentText(*s.Share, sep == ";") : s.Note});
    }
    // Totals by kind, after an empty line: a table of their own.
    if (!view.Kinds.Kinds.empty()) {
        out += kEol;
        const auto& t = kKindTotalsColumns;
        cellsLine({t[0], t[1], t[2], t[3], t[4]});
        // The cells are taken by value, so changing the decimal sign in the last one touches only
        // this copy.
        for (auto c : KindTotalsCells(view.Kinds, false)) {
            if (sep != ";") std::replace(c[4].begin(), c[4].end(), ',', '.');
            cellsLine({c[0], c[1], c[2], c[3], c[4]});
        }
    }
    // The closing section: a heading line, then "title, text" per entry.
    if (!view.NotesHeading.empty()) {
        out += kEol;
        cellsLine({view.NotesHeading});
        for (const TExportNote& n : view.Notes) cellsLine({n.Title, n.Text});
    }
    out.Flush();
}

std::string RenderCsvFile(const TExportView& view, std::string_view separator) {
    std::string text;
    WriteCsvFile(view, separator, [&text](std::string_view piece) { text += piece; });
    return text;
}

// The separator is a tab, not ";", so a comma in a share becomes a point here too when
// view.DecimalPoint is empty.
std::string RenderPlainText(const TExportView& view) { return Delimited(view, "\t", view.Separate); }

} // namespace morvane
