/*
 * Checks the two HTML renderings of an export view: RenderHtmlTable, the fragment for the
 * clipboard, and RenderHtml, the whole page. Most tests build a view from a sample tree, sometimes
 * change its columns, rows, style or path, render it and look for exact markup. Parse cuts the
 * fragment into its header and row lines and relies on their fixed positions, so a line added to
 * the style block shifts everything after it. The page is instead searched by substring or regular
 * expression, and compared with the fragment for cells and spans. The escape functions are also
 * tested directly.
 */
#include <gtest/gtest.h>

#include <regex>

#include "render/HtmlExport.h"
#include "tests/export/SampleTree.h"

namespace morvane {
namespace {

// Lines of a CR LF text; a bare LF anywhere fails the test.
std::vector<std::string> Lines(const std::string& text) {
    // Splits at each CR LF and keeps what follows the last one, so "a\r\nb" gives two lines and a
    // text ending in CR LF gives a final empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The CR LF pairs are already cut out here, so a line feed still found in the piece had no
        // carriage return before it.
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare line feed in: " << line;
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

// Counts matches that do not overlap, as the search resumes behind the whole match. The text
// searched for must not be empty: the step would be zero and the loop would not end.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// The table rows of a rendering: the header line, then one cell line per row.
struct TParsed {
    std::vector<std::string> lines;
    std::string header;
    // Only the cell lines; the opening tr line of each row is checked in Parse and dropped.
    std::vector<std::string> rows;
};

TParsed Parse(const std::string& table) {
    TParsed p;
    p.lines = Lines(table);
    // style (5 lines), table, header tr, header cells, then two lines per row, "</table>".
    EXPECT_GE(p.lines.size(), 9u);
    // Nine lines is a table without rows. The function returns a value, so a fatal ASSERT cannot
    // be used here; the early return keeps the fixed indexes below within the vector.
    if (p.lines.size() < 9) return p;
    p.header = p.lines[7];
    // Takes lines in pairs and leaves the last one over for "</table>". With four rows there are
    // 17 lines: the pairs start at 8, 10, 12 and 14, and index 16 is the closing tag.
    for (std::size_t i = 8; i + 1 < p.lines.size(); i += 2) {
        EXPECT_EQ(p.lines[i], " <tr class=\"default\">");
        EXPECT_TRUE(p.lines[i + 1].ends_with(" </tr>")) << p.lines[i + 1];
        p.rows.push_back(p.lines[i + 1]);
    }
    EXPECT_EQ(p.lines.back(), "</table>");
    return p;
}

TEST(HtmlExport, TableLinesHaveTheirFixedShape) {
    const TExportView v = MakeExportView(test::SampleTree());
    const TParsed p = Parse(RenderHtmlTable(v));
    // Eight lines up to the header cells, two for each of the four rows, and the closing tag: 17.
    ASSERT_EQ(p.lines.size(), 8u + 2 * 4 + 1);
    EXPECT_TRUE(p.lines[0].starts_with("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                                       "<style type=\"text/css\">"));
    EXPECT_TRUE(p.lines[1].starts_with(".default{font-family: '"));
    EXPECT_TRUE(p.lines[1].ends_with("color: #000000;}"));
    EXPECT_TRUE(p.lines[2].starts_with(".header{"));
    EXPECT_NE(p.lines[2].find("font-weight: bold; "), std::string::npos);
    EXPECT_TRUE(p.lines[3].starts_with(".noborder{border-style:solid; border-bottom:1;"));
    EXPECT_TRUE(p.lines[4].starts_with(".normalborder {border-top:none; border-left:none; vertical-align:top;"));
    EXPECT_TRUE(p.lines[4].ends_with("}</style>"));
    EXPECT_TRUE(p.lines[5].starts_with("<table class=\"default\" bgcolor=#FFFFFF  border=\"1\" frame=box"));
    EXPECT_TRUE(p.lines[6].starts_with("<tr class=\"header\" style=\""));
    EXPECT_TRUE(p.header.ends_with("</tr>"));
}

// Texts of the cells (th and td) of a rendering, in order.
std::vector<std::string> CellTexts(const std::string& html) {
    std::vector<std::string> texts;
    // Matches only cells that hold plain text, with no tag inside. Escaped text still matches,
    // because "&lt;" contains no angle bracket. The regex is a named variable because the iterator
    // keeps a pointer to it.
    const std::regex cell("<t[hd][^>]*>([^<]*)</t[hd]>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cell); it != std::sregex_iterator(); ++it)
        texts.push_back((*it)[1]);
    return texts;
}

std::vector<std::string> Colspans(const std::string& html) {
    std::vector<std::string> spans;
    // Captures the digits only, so spans can be compared in order whatever else the two renderings
    // put in their tags.
    const std::regex span("colspan=\"(\\d+)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), span); it != std::sregex_iterator(); ++it)
        spans.push_back((*it)[1]);
    return spans;
}

TEST(HtmlExport, PageIsHtml5TitledWithTheFileName) {
    TExportView v = MakeExportView(test::SampleTree());
    v.FilePath = "/data/База/1Cv8.1CD";
    const std::string page = RenderHtml(v);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
                                 "  <meta name=\"viewport\" content=\"width=device-width\">\r\n"
                                 "  <title>1Cv8.1CD</title>\r\n  <style>\r\n"))
        << page.substr(0, 200);
    EXPECT_TRUE(page.ends_with("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n"));
    EXPECT_NE(page.substr(0, 3), "\xEF\xBB\xBF"); // no byte-order mark
    // The full path once, in the body.
    EXPECT_EQ(Count(page, "/data/База/1Cv8.1CD"), 1u);
    // The title holds the bare file name, so the single full path has to come after the body tag.
    EXPECT_GT(page.find("/data/База/1Cv8.1CD"), page.find("<body>"));
    // Called only for its check against bare line feeds; the returned lines are not needed.
    Lines(page);

    // The same table as the clipboard's: cells, texts and spans.
    const std::string table = RenderHtmlTable(v);
    // Holds as long as the page has no other cells: a summary or a second table in this view would
    // add texts that the fragment lacks.
    EXPECT_EQ(CellTexts(page), CellTexts(table));
    EXPECT_EQ(Colspans(page), Colspans(table));
    // The closing quote of the class is left out of the search, so a row with a further class
    // after "default" counts too.
    EXPECT_EQ(Count(page, " <tr class=\"default"), 4u);
    EXPECT_EQ(Count(page, "<th scope=\"col\""), 10u);

    // Nothing HTML5 has dropped, and every attribute value quoted.
    for (const char* gone : {" bgcolor=", " align=", " height=", " width=", " frame=", " cellpadding=", " cellspacing=",
                             " border=", "http-equiv", " type="})
        EXPECT_EQ(page.find(gone), std::string::npos) << gone;
    // Finds a tag with an attribute whose equals sign is followed by something other than a double
    // quote.
    const std::regex unquoted("<[a-z]+[^>]* [a-z-]+=[^\"][^>]*>");
    std::string markup = page;
    // Script text can contain comparisons and assignments that look like unquoted attributes, so
    // it is cut out first. The second argument of erase is a length, hence the difference; the
    // closing tag stays.
    markup.erase(page.find("<script>"), page.find("</script>") - page.find("<script>"));
    EXPECT_FALSE(std::regex_search(markup, unquoted));
}

TEST(HtmlExport, TitleIsTheFileNameOfAnyPath) {
    // Both separators are covered, as well as a path with no directory. The last case shows that
    // the name is escaped after it has been cut from the path.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Базы\\Торговля\\1Cv8.1CD", "<title>1Cv8.1CD</title>"},
        {"demo.1CD", "<title>demo.1CD</title>"},
        {"./x/a&b.1CD", "<title>a&amp;b.1CD</title>"},
    };
    for (const auto& [path, title] : cases) {
        TExportView v = MakeExportView(test::FlatTree());
        v.FilePath = path;
        const std::string page = RenderHtml(v);
        EXPECT_NE(page.find(title), std::string::npos) << path;
        // The ">" and "</p>" around the path require a paragraph that holds the whole escaped path
        // and nothing else.
        EXPECT_EQ(Count(page.substr(page.find("<body>")), ">" + HtmlEscape(path) + "</p>"), 1u) << path;
    }
    // No file: the program names the page, and no path paragraph.
    const std::string page = RenderHtml(MakeExportView(test::EmptyTree()));
    EXPECT_NE(page.find("<title>" + ProgramVersion() + "</title>"), std::string::npos);
    // The space after "<p" keeps tags such as "<path" from matching.
    EXPECT_EQ(page.find("<p "), std::string::npos);
}

TEST(HtmlExport, FontStacksEndInAGenericFamily) {
    TExportView v = MakeExportView(test::SampleTree());
    v.Style.FontName = "Sans Serif";
    for (const std::string& html : {RenderHtml(v), RenderHtmlTable(v)}) {
        const std::regex family("font-family: ([^;]*);");
        // Counts the stacks, because a loop over no matches would otherwise pass without checking
        // anything. Each rendering must have exactly two.
        int n = 0;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), family); it != std::sregex_iterator();
             ++it, ++n) {
            const std::string stack = (*it)[1];
            EXPECT_TRUE(stack.starts_with("'Sans Serif', ")) << stack;
            EXPECT_TRUE(stack.ends_with(", sans-serif")) << stack;
        }
        EXPECT_EQ(n, 2);
    }
    // A font name cannot end its quotes or the style element.
    v.Style.FontName = "x'; } </style><script>";
    // The one script and the one closing style tag allowed are the page's own; a font name written
    // through unchanged would make it two of each.
    EXPECT_EQ(Count(RenderHtml(v), "<script>"), 1u);
    EXPECT_EQ(Count(RenderHtml(v), "</style>"), 1u);
}

TEST(HtmlExport, SummaryBelowTheTableAndPictureAboveIt) {
    TExportView v = MakeExportView(test::SampleTree());
    v.FilePath = "/x/1Cv8.1CD";
    v.Picture = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>";
    // Each entry is a label, an optional number, its unit and a text. With a number the row gets
    // separate cells for number, unit and text; with nullopt the text takes all three, as
    // colspan="3".
    v.Summary = {{"Размер файла", 40960000, "байт", ""},
                 {"Свободные страницы", 1234567, "байт", "3,0 %"},
                 {"Замечание", std::nullopt, "", "страница <7>"}};
    const std::string page = RenderHtml(v);
    // The closing quote in class="default" keeps this search from finding the summary, whose class
    // is "default summary".
    const std::size_t path = page.find("/x/1Cv8.1CD"), figure = page.find("<svg"),
                      table = page.find("<table class=\"default\">"),
                      summary = page.find("<table class=\"default summary\">");
    // Needed before the order checks: a search that fails returns npos, the largest value, and
    // every "less than" against it would pass.
    ASSERT_NE(summary, std::string::npos);
    EXPECT_LT(path, figure);
    EXPECT_LT(figure, table);
    // The first closing tag belongs to the main table, so this shows that the summary follows it
    // and is not nested in it.
    EXPECT_LT(page.find("</table>"), summary);
    EXPECT_NE(page.find("<tr><th scope=\"row\">Размер файла</th><td class=\"r\">40 960 000</td><td>байт</td><td "
                        "class=\"r\"></td></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("<th scope=\"row\">Свободные страницы</th><td class=\"r\">1 234 567</td><td>байт</td><td "
                        "class=\"r\">3,0 %</td>"),
              std::string::npos);
    EXPECT_NE(page.find("<th scope=\"row\">Замечание</th><td colspan=\"3\">страница &lt;7&gt;</td>"),
              std::string::npos);
    v.Separate = false;
    EXPECT_NE(RenderHtml(v).find("<td class=\"r\">40960000</td>"), std::string::npos);
}

TEST(HtmlExport, HeaderHasOneCellPerVisibleColumn) {
    const std::regex th("<th [^>]*>([^<]*)</th>");
    for (bool deleted : {true, false}) {
        const TExportView v = MakeExportView(test::SampleTree(), {.ShowDeleted = deleted});
        const TParsed p = Parse(RenderHtmlTable(v));
        std::vector<std::string> titles;
        for (auto it = std::sregex_iterator(p.header.begin(), p.header.end(), th); it != std::sregex_iterator(); ++it)
            titles.push_back((*it)[1]);
        ASSERT_EQ(titles.size(), deleted ? 10u : 6u);
        EXPECT_EQ(titles[0], "Таблица");
        EXPECT_EQ(titles[5], "Размер блобов");
        if (deleted) {
            EXPECT_EQ(titles[9], "Размер записи");
        }
        // Rows carry no cells for hidden columns: cells besides indentation
        // equal the header's.
        for (const std::string& row : p.rows) {
            // Only data cells have the class first and then two spaces before the height.
            // Indentation cells are written differently and do not match.
            EXPECT_EQ(Count(row, "<td class=\"normalborder\"  height="), titles.size()) << row;
            // Each indentation cell holds one "&nbsp;". A child row with all ten columns thus has
            // 11 cells: ten for the columns and one for its indentation.
            EXPECT_EQ(Count(row, "<td"), titles.size() + Count(row, "&nbsp;")) << row;
        }
        EXPECT_EQ(Count(p.header, "Размер удал-х"), deleted ? 1u : 0u);
    }
}

// The tree column is as many table columns wide as there are levels. The sample's deepest level is
// 1, so the header and top-level rows span two, while a child fills the first with indentation and
// needs no span.
TEST(HtmlExport, GroupSpansTheTreeColumnAndIndentsChildren) {
    const TExportView v = MakeExportView(test::SampleTree());
    const TParsed p = Parse(RenderHtmlTable(v));
    EXPECT_TRUE(p.header.starts_with("<th height=\"22px\" align=left colspan=\"2\" bgcolor=#F0F0F0 width=\"120px\">"
                                     "Таблица</th>"))
        << p.header;
    EXPECT_EQ(Count(p.header, "colspan"), 1u);
    ASSERT_EQ(p.rows.size(), 4u);
    // Top-level rows: the tree cell spans both table columns.
    EXPECT_TRUE(
        p.rows[0].starts_with(" <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"2\">_Reference10</td>"
                              " <td class=\"normalborder\"  height=\"18px\" align=left>Справочник.Товары</td>"
                              " <td class=\"normalborder\"  height=\"18px\" align=right>1 248 903</td>"))
        << p.rows[0];
    EXPECT_NE(p.rows[3].find("colspan=\"2\">_Document20</td>"), std::string::npos);
    // Child rows: one indentation cell, no span.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_TRUE(p.rows[i].starts_with(" <td height=\"18px\" class=\"normalborder\">&nbsp;</td>"
                                          " <td class=\"normalborder\"  height=\"18px\" align=left>_Reference10"))
            << p.rows[i];
        EXPECT_EQ(Count(p.rows[i], "colspan"), 0u);
        EXPECT_EQ(Count(p.rows[i], "&nbsp;"), 1u);
    }
}

TEST(HtmlExport, DeeperLevelsAddPlainIndentationCells) {
    TRowTree tree = test::MakeSampleTree();
    TExportView v = MakeExportView(tree);
    // A third level under the child row, as a deeper grouping would give.
    TRowNode extra;
    // This node is not in the tree. The view's row holds its address, so it has to live until the
    // rendering is done.
    extra.Row = test::Record("_Deep", "Глубже", 1);
    v.Rows.insert(v.Rows.begin() + 2, {&extra, 2});
    // Inserting a row by hand does not update the depth, and the spans depend on it. A cell spans
    // deepest level minus own level plus one: 3 at level 0, 2 at level 1, and no span at level 2.
    v.DeepestLevel = 2;
    const TParsed p = Parse(RenderHtmlTable(v));
    EXPECT_NE(p.header.find("colspan=\"3\""), std::string::npos);
    EXPECT_NE(p.rows[0].find("colspan=\"3\">_Reference10<"), std::string::npos);
    EXPECT_NE(p.rows[1].find("&nbsp;</td> <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"2\">"),
              std::string::npos);
    EXPECT_TRUE(p.rows[2].starts_with(" <td height=\"18px\" class=\"normalborder\">&nbsp;</td> <td>&nbsp;</td>"
                                      " <td class=\"normalborder\"  height=\"18px\" align=left>_Deep</td>"))
        << p.rows[2];
}

TEST(HtmlExport, FlatTreeHasNoSpansOrIndentation) {
    const std::string table = RenderHtmlTable(MakeExportView(test::FlatTree()));
    EXPECT_EQ(Count(table, "colspan"), 0u);
    EXPECT_EQ(Count(table, "&nbsp;"), 0u);
}

TEST(HtmlExport, TreeColumnKeepsIndentationWhereverItStands) {
    TExportView v = MakeExportView(test::SampleTree(), {.ShowDeleted = false});
    // Drag "Таблица" behind "Всего".
    std::swap(v.Columns[0], v.Columns[1]);
    // The order is now object, total, table: identities 1, 2, 0, followed by the rest unchanged.
    std::swap(v.Columns[1], v.Columns[2]);
    const TParsed p = Parse(RenderHtmlTable(v));
    EXPECT_TRUE(p.header.starts_with("<th height=\"22px\" align=left bgcolor=#F0F0F0 width=\"300px\">Объект 1С</th>"));
    EXPECT_NE(p.header.find("colspan=\"2\" bgcolor=#F0F0F0 width=\"120px\">Таблица</th>"), std::string::npos);
    // The indentation cell stands directly before the tree cell, not at the start of the row, so
    // the columns before it stay aligned with their titles.
    EXPECT_TRUE(p.rows[1].starts_with(" <td class=\"normalborder\"  height=\"18px\" align=left>Справочник.Товары</td>"
                                      " <td class=\"normalborder\"  height=\"18px\" align=right>1 242 759</td>"
                                      " <td height=\"18px\" class=\"normalborder\">&nbsp;</td>"
                                      " <td class=\"normalborder\"  height=\"18px\" align=left>_Reference10</td>"))
        << p.rows[1];
}

TEST(HtmlExport, NumbersFollowTheSeparatorSwitch) {
    for (bool separate : {true, false}) {
        const std::string table = RenderHtmlTable(MakeExportView(test::SampleTree(), {.Separate = separate}));
        // Comparing the search result with the switch proves both directions: each pass requires
        // one form of the number and rules out the other.
        EXPECT_EQ(table.find(">1 248 903<") != std::string::npos, separate);
        EXPECT_EQ(table.find(">1248903<") != std::string::npos, !separate);
    }
}

TEST(HtmlExport, NamesAndTitleCannotInjectMarkup) {
    TRowTree tree;
    tree.AddTableRow(test::Record("<script>alert(\"x\")</script>", "a&b <img src=x onerror=y>", 10), "");
    TExportView v = MakeExportView(tree);
    // The file name starts after the last slash, which here is the one inside "</script>". The
    // title is therefore only "script>.1CD", while the paragraph shows the whole path.
    v.FilePath = "C:/</title><script>x</script>.1CD";
    const std::string page = RenderHtml(v);
    // The page's own script only.
    EXPECT_EQ(Count(page, "<script"), 1u);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find(">&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</td>"), std::string::npos);
    EXPECT_NE(page.find(">a&amp;b &lt;img src=x onerror=y&gt;</td>"), std::string::npos);
    EXPECT_NE(page.find("<title>script&gt;.1CD</title>"), std::string::npos);
    EXPECT_NE(page.find(">C:/&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;.1CD</p>"), std::string::npos);
    EXPECT_EQ(Count(page, "</title>"), 1u);
}

TEST(HtmlExport, InvalidUtf8NeverReachesThePage) {
    // 0xFF is never valid in UTF-8, and 0xD0 starts a two-byte character that does not follow;
    // each becomes U+FFFD. The literals are split because B is a hex digit and would be read as
    // part of the escape.
    EXPECT_EQ(HtmlEscape("A\xFF"
                         "B\xD0"),
              "A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD");
    EXPECT_EQ(HtmlEscape("Товары & <x>"), "Товары &amp; &lt;x&gt;");
}

// HTML and SVG share one escape; they differ in the apostrophe and in the
// carriage return, which an SVG label (one line) does not keep.
TEST(MarkupEscape, ControlCharactersAndQuotes) {
    // The control character case needs an explicit length of 5, since its zero byte would end a
    // plain literal early. Each of its three control bytes becomes one space. Tab and line feed
    // stay in both forms, and 0x7F is left alone.
    struct Case {
        std::string_view in, html, xml;
    } cases[] = {
        {"a'b", "a'b", "a&apos;b"},
        {"\"q\"", "&quot;q&quot;", "&quot;q&quot;"},
        {std::string_view("a\x01\x00\x1F"
                          "b",
                          5),
         "a   b", "a   b"},
        {"t\tn\nr\r", "t\tn\nr\r", "t\tn\nr "},
        {"\x7F", "\x7F", "\x7F"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlEscape(c.in), c.html) << c.in;
        EXPECT_EQ(XmlEscape(c.in), c.xml) << c.in;
    }
}

TEST(HtmlExport, PlainBuildVariant) {
    const TParsed p = Parse(RenderHtmlTable(MakeExportView(test::SampleTree(), {.Plain = true})));
    // The plain variant starts with the style element itself, without the meta tag that the full
    // one puts before it.
    EXPECT_TRUE(p.lines[0].starts_with("<style type=\"text/css\">")) << p.lines[0];
    EXPECT_EQ(p.lines[4].find("vertical-align"), std::string::npos);
    EXPECT_TRUE(p.lines[4].starts_with(".normalborder {border-top:none; border-left:none; border-right:1 solid;"));
    EXPECT_EQ(Count(p.header, "<th "), 8u);
}

TEST(HtmlExport, EmptyTreeHasHeaderOnly) {
    const TParsed p = Parse(RenderHtmlTable(MakeExportView(test::EmptyTree())));
    // The smallest table Parse accepts: eight lines up to the header cells and the closing tag.
    EXPECT_EQ(p.lines.size(), 9u);
    EXPECT_TRUE(p.rows.empty());
    EXPECT_EQ(Count(p.header, "<th "), 10u);
    EXPECT_EQ(Count(p.header, "colspan"), 0u);
}

} // namespace
} // namespace morvane
