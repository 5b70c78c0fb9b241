/*
 * Pulls single parts out of an .xlsx package by running unzip through a pipe, then picks cells,
 * styles and view settings out of the XML by string search instead of a parser. ReadXlsx first
 * loads the shared strings and the style table into vectors, because cells refer to both by index.
 * The cell pass resolves those indices, and later passes over the same sheet text fill in widths,
 * outline levels and panes. A missing part ends the reading with an exception.
 */
#include "tests/export/XlsxReader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>
#include <vector>

namespace morvane::test {

namespace {
// unzip -p writes the part's bytes to standard output. Empty output counts as a missing part, so a
// part of zero length throws too. The pipe's deleter is pclose, which also runs when an exception
// leaves the function.
std::string Part(const std::string& zip, const std::string& name) {
    const std::string cmd = "unzip -p '" + zip + "' '" + name + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run unzip");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) out.append(buf, n);
    if (out.empty()) throw std::runtime_error("no part " + name + " in " + zip);
    return out;
}

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // The ampersand entity comes last: stored text "&amp;lt;" must come out as "&lt;", and
    // replacing it first would turn that into "<".
    for (const auto& [from, to] : entities)
        for (std::size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, std::strlen(from), to);
    return s;
}

// The word boundary keeps a short name from matching the tail of a longer word. A missing
// attribute and an empty one both give an empty string.
std::string Attr(const std::string& element, const std::string& name) {
    const std::regex re("\\b" + name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(element, m, re) ? m[1].str() : std::string();
}

// Start tags named tag ("<c ", "<row "...) with what follows each up to the
// next "<" after its end, found by plain search: std::regex recurses per
// character and cannot take long cell texts.
struct TTag {
    std::string Element;
    std::string Text;
    std::size_t End;
};

template <typename Fn>
void EachTag(const std::string& xml, const std::string& tag, Fn fn) {
    // The trailing space in a tag such as "<c " keeps "<col " out. Matches come in document order,
    // on which the index-based vectors in ReadXlsx rely.
    for (std::size_t p = xml.find(tag); p != std::string::npos; p = xml.find(tag, p + 1)) {
        const std::size_t close = xml.find('>', p);
        if (close == std::string::npos) return;
        const std::size_t next = xml.find('<', close);
        fn(TTag{xml.substr(p, close + 1 - p), xml.substr(close + 1, next == std::string::npos ? 0 : next - close - 1),
                close + 1});
    }
}
} // namespace

std::optional<std::string> UnzipTool() {
#ifdef _WIN32
    // The Windows build's tests run under Wine, which cannot start the
    // Linux tool through a pipe: they skip the reading back.
    return std::nullopt;
#endif
    for (const char* p : {"/usr/bin/unzip", "/bin/unzip", "/usr/local/bin/unzip"})
        if (std::filesystem::exists(p)) return std::string(p);
    return std::nullopt;
}

std::string XlsxPart(const std::string& path, const std::string& name) { return Part(path, name); }

TXlsxSheet ReadXlsx(const std::string& path, int sheetNumber) {
    TXlsxSheet sheet;
    sheet.SheetXml = Part(path, "xl/worksheets/sheet" + std::to_string(sheetNumber) + ".xml");
    const std::string strings = Part(path, "xl/sharedStrings.xml");
    const std::string styles = Part(path, "xl/styles.xml");

    std::vector<std::string> shared;
    // <si><t>text</t></si>, or <t xml:space="preserve"> for edge spaces.
    EachTag(strings, "<si>", [&](const TTag& si) {
        // For "<si><t>ab</t></si>" si.End is 4, the next '>' is at 6, and the text runs from 7 up
        // to the '<' at 9.
        const std::size_t from = strings.find('>', si.End) + 1;
        shared.push_back(Unescape(strings.substr(from, strings.find('<', from) - from)));
    });

    std::vector<int> xfNumFmt;
    const std::size_t xfs = styles.find("<cellXfs");
    // A cell's s attribute counts from 0 within cellXfs, so the search is cut to that block; the
    // xf elements of cellStyleXfs would shift the indices.
    EachTag(styles.substr(xfs, styles.find("</cellXfs>", xfs) - xfs), "<xf ", [&](const TTag& t) {
        const std::string id = Attr(t.Element, "numFmtId");
        xfNumFmt.push_back(id.empty() ? 0 : std::stoi(id));
    });

    EachTag(sheet.SheetXml, "<c ", [&](const TTag& c) {
        TXlsxCell cell;
        const std::string s = Attr(c.Element, "s");
        if (!s.empty() && std::stoul(s) < xfNumFmt.size()) cell.NumFmtId = xfNumFmt[std::stoul(s)];
        // The value element follows the cell's start tag.
        std::string v;
        // A self-closed cell leaves v empty; unless it is typed as a shared string, it ends up
        // with empty text and Number false.
        if (sheet.SheetXml.compare(c.End, 3, "<v>") == 0) {
            const std::size_t from = c.End + 3;
            v = sheet.SheetXml.substr(from, sheet.SheetXml.find('<', from) - from);
        }
        if (Attr(c.Element, "t") == "s") {
            cell.Text = shared.at(std::stoul(v));
        } else {
            cell.Text = v;
            cell.Number = !v.empty();
        }
        sheet.Cells[Attr(c.Element, "r")] = cell;
    });

    EachTag(sheet.SheetXml, "<col ", [&](const TTag& t) {
        const int min = std::stoi(Attr(t.Element, "min")), max = std::stoi(Attr(t.Element, "max"));
        // One col element covers a span: min 2 and max 4 store the same width for columns 2, 3 and
        // 4.
        for (int c = min; c <= max; ++c) sheet.Widths[c] = std::stod(Attr(t.Element, "width"));
    });
    EachTag(sheet.SheetXml, "<row ", [&](const TTag& t) {
        const std::string level = Attr(t.Element, "outlineLevel");
        if (!level.empty()) sheet.OutlineLevels[std::stoi(Attr(t.Element, "r"))] = std::stoi(level);
    });
    EachTag(sheet.SheetXml, "<outlinePr ",
            [&](const TTag& t) { sheet.SummaryBelow = Attr(t.Element, "summaryBelow") != "0"; });
    EachTag(sheet.SheetXml, "<pane ", [&](const TTag& t) {
        sheet.FrozenTopRow = Attr(t.Element, "ySplit") == "1" && Attr(t.Element, "state") == "frozen";
        const std::string x = Attr(t.Element, "xSplit");
        sheet.FrozenColumns = x.empty() ? 0 : std::stoi(x);
    });
    return sheet;
}

} // namespace morvane::test
