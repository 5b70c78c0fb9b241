/*
 * Lays out the header line and then the rows, in view order, through one shared routine. Tree
 * depth becomes empty cells around the name, which keeps the columns after it aligned.
 */
#include "TextExport.h"

#include "Utf8.h"

namespace morvane {

// Invalid bytes are replaced first, so the search and the copy both work on the text that is
// written. An empty separator forces no quotes by itself.
std::string QuoteCell(std::string_view text, std::string_view separator) {
    const std::string valid = ValidUtf8(text);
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

std::string RenderCsv(const TExportView& view, std::string_view separator) {
    const std::string sep = separator.empty() ? std::string(",") : std::string(separator);
    const int deepest = view.DeepestLevel;
    std::string out;

    auto line = [&](auto&& cellOf, int level) {
        bool first = true;
        for (const TExportColumn& col : view.Columns) {
            if (!first) out += sep;
            first = false;
            const bool tree = col.Column == view.TreeColumn;
            // With deepest 2, a level 1 row gets one separator before its name and one after it:
            // three cells, as many as the header takes at level 0.
            const int before = tree ? level : 0;
            const int after = tree && level < deepest ? deepest - level : 0;
            for (int i = 0; i < before; ++i) out += sep;
            out += QuoteCell(cellOf(col.Column), sep);
            for (int i = 0; i < after; ++i) out += sep;
        }
        out += "\r\n";
    };

    line([](int column) { return std::string(ColumnInfo(column).Title); }, 0);
    for (const TExportRow& row : view.Rows)
        line([&](int column) { return CellText(row.Node->Row, column, view.Separate); }, row.Level);
    return out;
}

std::string RenderPlainText(const TExportView& view) { return RenderCsv(view, "\t"); }

} // namespace morvane
