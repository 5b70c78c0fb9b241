/*
 * Checks the delimited text renderers, from single cells up to whole files. The first tests call
 * the quoting and formula-guard helpers directly; the later ones build a tree, turn it into an
 * export view, render it and compare the lines. A view refers to rows of its tree, so the tree has
 * to outlive it. Expected figures come from the sample trees, so changing a size there changes the
 * strings here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/export/SampleTree.h"
#include "render/TextExport.h"

namespace morvane {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    // Splits at CR LF only and knows nothing of quotes, so a cell holding a CR LF would come back
    // as two lines. After the loop p stands just past the last terminator; a tail without one is
    // not returned but makes the check below fail.
    for (std::size_t e; (e = text.find("\r\n", p)) != std::string::npos; p = e + 2)
        lines.push_back(text.substr(p, e - p));
    EXPECT_EQ(p, text.size()) << "text does not end with CR LF";
    return lines;
}

TEST(TextExport, QuotesCellsHoldingSeparatorQuoteOrLineBreak) {
    struct Case {
        const char* text;
        const char* separator;
        const char* cell;
    };
    // Quoting depends on the separator in use: "a,b" is quoted for a comma and left bare for a
    // tab. A lone quote becomes four characters, the enclosing pair around the doubled quote.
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
    for (const Case& c : cases) EXPECT_EQ(QuoteCell(c.text, c.separator), c.cell) << c.text;
}

TEST(TextExport, GuardsCellsASpreadsheetWouldTakeForFormulas) {
    struct Case {
        const char* text;
        const char* cell;
    };
    const Case cases[] = {
        {"=1+2", "'=1+2"},
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+7", "'+7"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tlead", "'\tlead"},
        {"\rlead", "'\rlead"},
        {"'quoted", "'quoted"}, // already text: left alone
        {"a=b", "a=b"},         // only the first character counts
        {" =1", " =1"},
        {"Справочник.Товары", "Справочник.Товары"},
        {"_Reference10", "_Reference10"},
        {"1234567", "1234567"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GuardFormula(c.text), c.cell) << c.text;
}

TEST(TextExport, GuardedCellsInEveryDelimitedFormat) {
    TRowTree tree;
    tree.AddTableRow(test::Record("=cmd|'/C calc'!A0", "@Объект", 5), "");
    tree.AddTableRow(test::Record("-x", "\tтаб", 4), "");
    // The tree is not sorted here, so the rows keep the order they were added in: 5 first, then 4.
    const TExportView v = MakeExportView(tree, {.ShowDeleted = false});
    const std::vector<std::string> csv = Lines(RenderCsv(v, ";"));
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[1], "'=cmd|'/C calc'!A0;'@Объект;5;5;0;0");
    EXPECT_EQ(csv[2], "'-x;'\tтаб;4;4;0;0");
    // In the tab-separated text the guarded tab is quoted as well.
    const std::vector<std::string> text = Lines(RenderPlainText(v));
    // Guarding comes before quoting: the apostrophe stands inside the quotes, so it is still the
    // first character once a reader has removed them.
    EXPECT_EQ(text[2], "'-x\t\"'\tтаб\"\t4\t4\t0\t0");
}

TEST(TextExport, CsvFileHasBomPlainDigitsAndTheSummary) {
    TExportView v = MakeExportView(test::SampleTree(), {.Separate = true, .ShowDeleted = false});
    // Each entry is label, value, unit and note. The third has no value, and its note begins with
    // "=" so that the guard is exercised in the summary too.
    v.Summary = {{"Размер файла", 40960000, "байт", ""},
                 {"Свободные страницы", 1234567, "байт", "3,0 %"},
                 {"Замечание", std::nullopt, "", "=страница 7 без владельца"}};
    for (const char* sep : {",", ";"}) {
        const std::string file = RenderCsvFile(v, sep);
        ASSERT_TRUE(file.starts_with("\xEF\xBB\xBF")) << sep;
        EXPECT_EQ(file.find("\xEF\xBB\xBF", 3), std::string::npos);
        const std::vector<std::string> lines = Lines(file.substr(3));
        // Five table lines (titles, group, its two children, document), one empty line, three
        // summary lines.
        ASSERT_EQ(lines.size(), 5u + 1 + 3);
        // The table part must be byte for byte what RenderCsv gives, even though this view asks
        // for digit separators.
        EXPECT_EQ(file.substr(3, RenderCsv(v, sep).size()), RenderCsv(v, sep));
        EXPECT_EQ(lines[5], "");
        const std::string s(sep);
        // The empty note still gets its cell, hence the separator at the end of the line.
        EXPECT_EQ(lines[6], "Размер файла" + s + "40960000" + s + "байт" + s);
        // "3,0 %" holds a comma: quoted where the comma separates.
        EXPECT_EQ(lines[7], "Свободные страницы" + s + "1234567" + s + "байт" + s + (s == "," ? "\"3,0 %\"" : "3,0 %"));
        EXPECT_EQ(lines[8], "Замечание" + s + s + s + "'=страница 7 без владельца");
    }
    // A share carried as a number reads as a percentage in a spreadsheet.
    v.Summary = {ShareLine("Свободные страницы", 1024000, 40960000)};
    EXPECT_TRUE(RenderCsvFile(v, ",").ends_with("\r\nСвободные страницы,1024000,байт,2.5%\r\n"));
    EXPECT_TRUE(RenderCsvFile(v, ";").ends_with("\r\nСвободные страницы;1024000;байт;2,5%\r\n"));
    // No summary, no empty line after the rows.
    v.Summary.clear();
    EXPECT_EQ(RenderCsvFile(v, ","), "\xEF\xBB\xBF" + RenderCsv(v, ","));
}

// "% файла" is a decimal: a decimal point where "," or a tab separates the
// cells, the decimal comma where ";" does (the locales that write one).
TEST(TextExport, ShareOfTheFileReadsAsANumber) {
    TRowTree tree;
    TRowRecord r = test::Record("_Reference10", "Справочник.Товары", 5, 0, 0);
    // 317 of 1000 bytes is 31.7 percent. The expected strings include the separators on both
    // sides, so a longer number or a quoted cell does not match.
    r.DiskSize = 317;
    r.FileBytes = 1000;
    tree.AddTableRow(r, "");
    const TExportView v = MakeExportView(tree, {.ShowDeleted = false, .WithDisk = true});
    struct Case {
        const char* separator;
        const char* cell;
    };
    for (const Case& c : {Case{",", ",31.7,"}, Case{"\t", "\t31.7\t"}, Case{";", ";31,7;"}}) {
        const std::vector<std::string> lines = Lines(RenderCsvFile(v, c.separator).substr(3));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[1].find(c.cell), std::string::npos) << c.separator << ": " << lines[1];
    }
}

TEST(TextExport, TreeColumnTakesExtraCellsPerLevel) {
    const TExportView v = MakeExportView(test::SampleTree(), {.ShowDeleted = false});
    const std::vector<std::string> lines = Lines(RenderCsv(v, ";"));
    // The tree is two levels deep, so its column takes two cells: a top-level name is followed by
    // an empty cell, a child name is preceded by one. This keeps "Объект 1С" in the third cell of
    // every line.
    const std::vector<std::string> expected = {
        "Таблица;;Объект 1С;Всего;Размер данных;Размер индексов;Размер блобов",
        "_Reference10;;Справочник.Товары;1248903;1238663;10240;0",
        ";_Reference10;Справочник.Товары;1242759;1234567;8192;0",
        ";_Reference10_VT11;Справочник.Товары.Состав;6144;4096;2048;0",
        "_Document20;;Документ.Заказ;1512;1000;0;512",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TextExport, TreeColumnKeepsItsCellsWhenDragged) {
    TExportView v = MakeExportView(test::SampleTree(), {.Separate = false, .ShowDeleted = false});
    v.Columns.resize(3);
    std::swap(v.Columns[0], v.Columns[2]); // Всего, Объект 1С, Таблица
    const std::vector<std::string> lines = Lines(RenderCsv(v, ","));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Всего,Объект 1С,Таблица,");
    EXPECT_EQ(lines[1], "1248903,Справочник.Товары,_Reference10,");
    EXPECT_EQ(lines[3], "6144,Справочник.Товары.Состав,,_Reference10_VT11");
}

TEST(TextExport, PlainTextIsTabSeparatedWithEqualFieldCounts) {
    TRowTree tree = test::MakeSampleTree();
    // Added after the sort, so this row comes last, at index 5.
    tree.AddTableRow(test::Record("T\t1", "Имя \"в кавычках\"", 5), "");
    const TExportView v = MakeExportView(tree);
    const std::vector<std::string> lines = Lines(RenderPlainText(v));
    ASSERT_EQ(lines.size(), 6u);
    // Ten columns, the tree column two cells wide: eleven fields, ten tabs,
    // quoted tabs aside.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 10) << lines[i];
    EXPECT_TRUE(lines[5].starts_with("\"T\t1\"\t\t\"Имя \"\"в кавычках\"\"\"\t5\t5\t")) << lines[5];
}

TEST(TextExport, FlatTreeHasNoExtraCellsAndEmptyTreeHeaderOnly) {
    // One level only: the object name follows the table name directly, with no empty cell between.
    EXPECT_EQ(Lines(RenderCsv(MakeExportView(test::FlatTree(), {.ShowDeleted = false}), ","))[1],
              "_Reference10,Справочник.Товары,1242759,1234567,8192,0");
    EXPECT_EQ(RenderCsv(MakeExportView(test::EmptyTree(), {.ShowDeleted = false}), ""),
              "Таблица,Объект 1С,Всего,Размер данных,Размер индексов,Размер блобов\r\n");
}

} // namespace
} // namespace morvane
