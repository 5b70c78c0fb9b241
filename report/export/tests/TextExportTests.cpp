/*
 * Checks the delimited text forms of the export: CSV with a chosen separator and tab-separated
 * plain text. Views made from small trees are rendered to one string, which Lines cuts into rows
 * so that whole lines can be compared. The main concern is that rows keep the same number of
 * fields: the tree column spreads over one cell for each level, and a name may itself contain a
 * separator, a quote or a line break.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SampleTree.h"
#include "TextExport.h"

namespace morvane {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    for (std::size_t e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2) lines.push_back(text.substr(p, e - p));
    // What is left behind the last CR LF must be empty, so an unfinished last line fails the test
    // instead of being dropped. A line break inside a quoted cell would be split as well.
    EXPECT_EQ(p, text.size()) << "text does not end with CR LF";
    return lines;
}

TEST(TextExport, QuotesCellsHoldingSeparatorQuoteOrLineBreak) {
    struct Case { const char* text; const char* separator; const char* cell; };
    const Case cases[] = {
        {"Справочник.Товары", ",", "Справочник.Товары"},
        {"a,b", ",", "\"a,b\""},
        {"a,b", "\t", "a,b"},
        {"a\tb", "\t", "\"a\tb\""},
        {"a;b", ";", "\"a;b\""},
        {"say \"hi\"", "\t", "\"say \"\"hi\"\"\""},
        {"\"", ",", "\"\"\"\""},
        {"two\r\nlines", ",", "\"two\r\nlines\""},
        {"", ",", ""},
        {"1 234", ",", "1 234"},
    };
    // Quotes depend on the separator in use: "a,b" is quoted for a comma and left alone for a tab.
    // Inner quotes are doubled, so a single quote becomes four: opening, two for the character,
    // closing.
    for (const Case& c : cases) EXPECT_EQ(QuoteCell(c.text, c.separator), c.cell) << c.text;
}

TEST(TextExport, TreeColumnTakesExtraCellsPerLevel) {
    const TExportView v = MakeExportView(test::SampleTree(), {.ShowDeleted = false});
    const std::vector<std::string> lines = Lines(RenderCsv(v, ";"));
    // The tree has two levels, so its column takes two cells. A top-level name is followed by an
    // empty cell, a child name preceded by one, and the title gets an empty cell too.
    const std::vector<std::string> expected = {
        "Таблица;;Объект 1С;Всего;Размер данных;Размер индексов;Размер блобов",
        "_Reference10;;Справочник.Товары;1 248 903;1 238 663;10 240;0",
        ";_Reference10;Справочник.Товары;1 242 759;1 234 567;8 192;0",
        ";_Reference10_VT11;Справочник.Товары.Состав;6 144;4 096;2 048;0",
        "_Document20;;Документ.Заказ;1 512;1 000;0;512",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TextExport, TreeColumnKeepsItsCellsWhenDragged) {
    TExportView v = MakeExportView(test::SampleTree(), {.Separate = false, .ShowDeleted = false});
    v.Columns.resize(3);
    std::swap(v.Columns[0], v.Columns[2]); // Всего, Объект 1С, Таблица
    const std::vector<std::string> lines = Lines(RenderCsv(v, ","));
    ASSERT_EQ(lines.size(), 5u);
    // The tree column is last here, so its empty second cell shows as a trailing comma. In the
    // child row the empty cell comes before the name.
    EXPECT_EQ(lines[0], "Всего,Объект 1С,Таблица,");
    EXPECT_EQ(lines[1], "1248903,Справочник.Товары,_Reference10,");
    EXPECT_EQ(lines[3], "6144,Справочник.Товары.Состав,,_Reference10_VT11");
}

TEST(TextExport, PlainTextIsTabSeparatedWithEqualFieldCounts) {
    TRowTree tree = test::MakeSampleTree();
    // The added name holds a tab. It becomes the last line, which the count below leaves out
    // because its quoted tab would make eleven.
    tree.AddTableRow(test::Record("T\t1", "Имя \"в кавычках\"", 5), "");
    const TExportView v = MakeExportView(tree);
    const std::vector<std::string> lines = Lines(RenderPlainText(v));
    ASSERT_EQ(lines.size(), 6u);
    // Ten columns, the tree column two cells wide: eleven fields, ten tabs,
    // quoted tabs aside.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 10) << lines[i];
    // Behind the quoted name come two tabs, around the empty second cell of the tree column.
    EXPECT_TRUE(lines[5].starts_with("\"T\t1\"\t\t\"Имя \"\"в кавычках\"\"\"\t5\t5\t")) << lines[5];
}

TEST(TextExport, FlatTreeHasNoExtraCellsAndEmptyTreeHeaderOnly) {
    EXPECT_EQ(Lines(RenderCsv(MakeExportView(test::FlatTree(), {.ShowDeleted = false}), ","))[1],
              "_Reference10,Справочник.Товары,1 242 759,1 234 567,8 192,0");
    EXPECT_EQ(RenderCsv(MakeExportView(test::EmptyTree(), {.ShowDeleted = false}), ""),
              "Таблица,Объект 1С,Всего,Размер данных,Размер индексов,Размер блобов\r\n");
}

} // namespace
} // namespace morvane
