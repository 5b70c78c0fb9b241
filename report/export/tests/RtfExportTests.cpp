/*
 * Checks the RTF that RenderRtf and RtfEscape produce by searching its text, without an RTF
 * parser. A test builds a view from a small tree with MakeExportView, in places changes the view's
 * columns, style or rows, renders it and compares fragments of the result. Count, CellEdges and
 * BracesBalance reduce a document to numbers or a yes/no that can be compared. Because the
 * fragments are matched literally, the order of control words and the spaces after them are part
 * of what is pinned here.
 */
#include <gtest/gtest.h>

#include <regex>

#include "RtfExport.h"
#include "SampleTree.h"

namespace morvane {
namespace {

// Matches do not overlap, as the search resumes behind the whole match. It is a plain text search:
// "\cell" also matches the start of "\cellx", so callers count cells in slices without cell
// definitions. An empty what would never advance and loop for ever.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// Returns the right edges in document order, from the whole document. Comparing the result with
// one set of columns therefore also pins that the row definition is written once and not repeated
// for the rows below.
std::vector<long> CellEdges(const std::string& rtf) {
    std::vector<long> edges;
    const std::regex cellx("\\\\cellx(\\d+)");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), cellx); it != std::sregex_iterator(); ++it)
        edges.push_back(std::stol((*it)[1]));
    return edges;
}

// The groups of a document nest properly, counting only unescaped braces.
bool BracesBalance(const std::string& rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') { ++i; continue; }
        if (rtf[i] == '{') ++depth;
        // Going below zero means a group closed before it was opened. Text such as "}{" ends at
        // depth 0, so the final check alone would accept it.
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

TEST(RtfExport, EscapesEveryCharacterAsSigned16BitUnit) {
    const std::pair<const char*, const char*> cases[] = {
        {"А", "\\u1040\\'3f"},                           // Cyrillic capital A, U+0410
        {"я", "\\u1103\\'3f"},
        {"A1", "\\u65\\'3f\\u49\\'3f"},
        {"\\{}", "\\u92\\'3f\\u123\\'3f\\u125\\'3f"},    // cannot open, close or escape anything
        {"\xEF\xBF\xBC", "\\u-4\\'3f"},                   // U+FFFC: above 0x7FFF, negative
        {"\xF0\x9F\x98\x80", "\\u-10179\\'3f\\u-8704\\'3f"}, // U+1F600 as a surrogate pair
        {"a\r\nb", "\\u97\\'3f{\\par}\\u98\\'3f"},
        {"\xFF", "\\u-3\\'3f"},                           // invalid byte: U+FFFD
        {"", ""},
    };
    for (const auto& [text, rtf] : cases) EXPECT_EQ(RtfEscape(text), rtf) << text;
}

TEST(RtfExport, DocumentIsAsciiAndNamesCannotBreakIt) {
    TRowTree tree;
    // The names hold RTF that would close the document's group and open another if it were copied
    // as it stands.
    tree.AddTableRow(test::Record("}{\\rtf1 \\par}", "Объект}\\b{", 7), "");
    const std::string rtf = RenderRtf(MakeExportView(tree));
    // Where char is signed, a byte above 0x7F is negative and would pass the comparison without
    // the cast.
    for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_TRUE(BracesBalance(rtf));
    EXPECT_EQ(rtf.find("}{\\rtf1"), std::string::npos);
    // The first three characters of the name, codes 125, 123 and 92, must still be there as text:
    // escaping keeps them and does not drop them.
    EXPECT_NE(rtf.find("\\u125\\'3f\\u123\\'3f\\u92\\'3f"), std::string::npos);
    EXPECT_EQ(Count(rtf, "{\\rtf1"), 1u);
    EXPECT_TRUE(BracesBalance(RenderRtf(MakeExportView(test::SampleTree()))));
}

TEST(RtfExport, DocumentStartAndTables) {
    const std::string rtf = RenderRtf(MakeExportView(test::SampleTree()), TMeasureSystem::Metric);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043"
                                "{\\fonttbl{\\f0 Segoe UI;}}"
                                "{\\colortbl;\\red0\\green0\\blue0;}"
                                "\\paperw16840\\paperh11907\\margl720\\margr720\\margt720\\margb720"
                                "\\uc1\\trowd\\trgaph70\\cellx"))
        << rtf.substr(0, 300);
    EXPECT_TRUE(rtf.ends_with("\\pard\\par}"));
    // The first run names font, colour and size; the header font is bold.
    EXPECT_NE(rtf.find("\\row"), std::string::npos);
    // The slice starts at the first cell's text, behind the \cellx definitions, and ends before
    // the first \row. Otherwise the count of "\cell" below would include the definitions too.
    const std::string header = rtf.substr(rtf.find("\\pard\\intbl"), rtf.find("\\row") - rtf.find("\\pard\\intbl"));
    // The number 1058 is the Cyrillic capital T that starts the title of the tree column.
    EXPECT_TRUE(header.starts_with("\\pard\\intbl\\ql\\b\\f0\\cf1\\fs18 \\u1058\\'3f")) << header;
    EXPECT_EQ(Count(header, "\\pard"), 1u);
    EXPECT_EQ(Count(header, "\\cell"), 10u);
    EXPECT_EQ(Count(header, "\\b0"), 10u);
    // Ten columns less the two text ones, tree and object, leave eight right-aligned titles.
    EXPECT_EQ(Count(header, "\\qr"), 8u);
    // Once in the font table, once in the first run: later runs share the font.
    EXPECT_EQ(Count(rtf, "\\f0"), 2u);
}

TEST(RtfExport, PageSizeFollowsMeasurementSystem) {
    const TExportView v = MakeExportView(test::SampleTree());
    const std::string metric = RenderRtf(v, TMeasureSystem::Metric);
    const std::string us = RenderRtf(v, TMeasureSystem::US);
    // The brace in the pattern is the end of the colour table, so the page setup has to follow it
    // directly.
    EXPECT_NE(metric.find("}\\paperw16840\\paperh11907\\margl720"), std::string::npos);
    EXPECT_EQ(metric.find("paperw15840"), std::string::npos);
    // A twip is 1/1440 inch: 15840 by 12240 is 11 by 8.5 inches, a landscape page.
    EXPECT_NE(us.find("}\\paperw15840\\paperh12240\\margl720"), std::string::npos);
    EXPECT_EQ(us.find("paperw16840"), std::string::npos);
}

TEST(RtfExport, CellEdgesAreRunningSumsInTwips) {
    TExportView v = MakeExportView(test::SampleTree());
    // 120, 300, 100 x4, 85, 80, 100, 100 pixels at 96 per inch: 15 twips each.
    EXPECT_EQ(CellEdges(RenderRtf(v)),
              (std::vector<long>{1800, 6300, 7800, 9300, 10800, 12300, 13575, 14775, 16275, 17775}));
    // At 168 per inch a pixel is 8.57 twips: the sum is converted, not each width.
    v.Columns.resize(2);
    // The first edge is 85 * 1440 / 168 = 728.57, rounded to 729, and the second 170 * 1440 / 168
    // = 1457.14, rounded to 1457. Adding two rounded widths would give 1458.
    v.Columns[0].Width = v.Columns[1].Width = 85;
    v.Style.PixelsPerInch = 168;
    EXPECT_EQ(CellEdges(RenderRtf(v)), (std::vector<long>{729, 1457}));
}

TEST(RtfExport, TreeRowsIndentWithTabs) {
    TRowTree tree = test::MakeSampleTree();
    TExportView v = MakeExportView(tree, {.ShowDeleted = false});
    // A row two levels deep is added to the view by hand. The view's row holds the address of this
    // node, so the node must live until RenderRtf has returned.
    TRowNode deep;
    deep.Row = test::Record("Q", "", 1);
    v.Rows.push_back({&deep, 2});
    const std::string rtf = RenderRtf(v);
    // Rows after the header, each ended by \row and CR LF.
    const std::string body = rtf.substr(rtf.find("\\row") + 4);
    std::vector<std::string> rows;
    // The step of 6 is the length of \row with its CR LF. The header's own \row has no line end
    // after it, which is why rows[0] can start with \pard.
    for (std::size_t p = 0, e; (e = body.find("\\row\r\n", p)) != std::string::npos; p = e + 6)
        rows.push_back(body.substr(p, e - p));
    // Four rows of the sample and the added one. The assertion stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(rows.size(), 5u);
    // Top level: left-aligned tree cell, no tab.
    EXPECT_TRUE(rows[0].starts_with("\\pard\\intbl \\u95\\'3f")) << rows[0];
    // One \tab for each level: none for level 0, one here, two for the added row.
    EXPECT_TRUE(rows[1].starts_with("\\pard\\intbl\\tab  \\u95\\'3f")) << rows[1];
    EXPECT_TRUE(rows[4].starts_with("\\pard\\intbl\\tab\\tab  \\u81\\'3f")) << rows[4];
    for (const std::string& r : rows) {
        EXPECT_EQ(Count(r, "\\pard\\intbl"), 6u);
        // Six cells for the six columns left without the deleted figures. A repeated row
        // definition would raise this count, as "\cellx" matches too.
        EXPECT_EQ(Count(r, "\\cell"), 6u);
        EXPECT_EQ(Count(r, "\\pard\\intbl\\qr"), 4u);
    }
    // An empty text writes no run at all.
    EXPECT_NE(rows[4].find("\\u81\\'3f\\cell\\pard\\intbl\\cell\\pard\\intbl\\qr"), std::string::npos) << rows[4];
    // Thousands separated: "1 248 903" with the space as \u32.
    EXPECT_NE(rows[0].find("\\qr \\u49\\'3f\\u32\\'3f\\u50\\'3f\\u52\\'3f\\u56\\'3f\\u32\\'3f"), std::string::npos);
}

TEST(RtfExport, PlainBuildHasNoPageSetupAndNoLineEnds) {
    const std::string rtf = RenderRtf(MakeExportView(test::SampleTree(), {.Plain = true}));
    EXPECT_EQ(rtf.find("\\paperw"), std::string::npos);
    EXPECT_EQ(rtf.find("\\margl"), std::string::npos);
    EXPECT_EQ(rtf.find('\r'), std::string::npos);
    EXPECT_EQ(rtf.find('\n'), std::string::npos);
    EXPECT_NE(rtf.find("\\blue0;}\\uc1\\trowd\\trgaph70"), std::string::npos);
    // The plain build has eight columns where the normal one has ten.
    EXPECT_EQ(CellEdges(rtf).size(), 8u);
}

TEST(RtfExport, EmptyTreeHasHeaderRowOnly) {
    const std::string rtf = RenderRtf(MakeExportView(test::EmptyTree()));
    EXPECT_EQ(Count(rtf, "\\row"), 1u);
    // With no rows, the closing paragraph follows the header's \row with no line end between them.
    EXPECT_TRUE(rtf.ends_with("\\row\\pard\\par}"));
}

} // namespace
} // namespace morvane
