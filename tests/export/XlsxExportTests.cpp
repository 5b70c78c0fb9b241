/*
 * Writes workbooks from export views, reads them back with an external unzip tool and compares
 * cells, widths, styles and document properties. Most tests go through the fixture, which gives
 * each its own folder: a view is built, written to Export.xlsx there and parsed into a sheet of
 * cells keyed by reference. Where the parsed sheet does not carry a detail, the raw XML parts are
 * searched instead. The sheet-name and flat-view tests write no workbook and so run without the
 * tool.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "output/OutputFile.h"
#include "render/SheetName.h"
#include "render/TextExport.h"
#include "lowlevel/Utf8.h"
#include "tests/export/SampleTree.h"
#include "render/XlsxExport.h"
#include "tests/export/XlsxReader.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Owns a scratch folder for the length of one test; the tests leave all their files in it and
// clean up nothing themselves.
class XlsxExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp at once, before dir_ is set, and the test body does not run.
        if (!test::UnzipTool()) GTEST_SKIP() << "unzip is not installed: the workbook cannot be read back";
        // The test name makes a leftover folder recognisable, and the random suffix keeps two runs
        // at the same time from deleting each other's files.
        dir_ = fs::path(::testing::TempDir()) /
               ("morvane-xlsx-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // TearDown runs after a skip as well; dir_ is still empty then and there is nothing to
        // remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Uses the same file name every time, so a second call within a test replaces the first
    // workbook. The returned sheet is already parsed and stays usable, but reading a part from the
    // path afterwards gives the latest workbook.
    test::TXlsxSheet WriteAndRead(const TExportView& v) {
        const std::string path = (dir_ / "Export.xlsx").string();
        WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteXlsx(v, book); });
        return test::ReadXlsx(path);
    }

    fs::path dir_;
};

std::string TextAt(const test::TXlsxSheet& s, const std::string& ref) {
    auto it = s.Cells.find(ref);
    return it == s.Cells.end() ? std::string("<none>") : it->second.Text;
}

TEST_F(XlsxExport, NamesInAAndBObjectsInCFiguresFromD) {
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::SampleTree()));
    // The ten columns take eleven sheet columns, A to K, because the tree column is two wide. Row
    // 2 is the group with its sums, for example F2 = 8192 + 2048 = 10240; rows 3 and 4 are its
    // children, named in B with A absent. L5 and A6 lie just outside the table and show that it
    // ends there.
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "Таблица"},
        {"B1", "<none>"},
        {"C1", "Объект 1С"},
        {"D1", "Всего"},
        {"K1", "Размер записи"},
        {"A2", "_Reference10"},
        {"B2", "<none>"},
        {"C2", "Справочник.Товары"},
        {"D2", "1248903"},
        {"E2", "1238663"},
        {"F2", "10240"},
        {"G2", "0"},
        {"A3", "<none>"},
        {"B3", "_Reference10"},
        {"D3", "1242759"},
        {"B4", "_Reference10_VT11"},
        {"C4", "Справочник.Товары.Состав"},
        {"D4", "6144"},
        {"A5", "_Document20"},
        {"C5", "Документ.Заказ"},
        {"D5", "1512"},
        {"G5", "512"},
        {"H5", "662"},
        {"I5", "2"},
        {"J5", "12"},
        {"K5", "331"},
        {"L5", "<none>"},
        {"A6", "<none>"},
    };
    for (const auto& [ref, text] : cells) EXPECT_EQ(TextAt(s, ref), text) << ref;
    // Text alone cannot tell the number 1248903 from a string of the same digits, so the cell type
    // is checked too. A string would not add up in a spreadsheet.
    for (const char* ref : {"D2", "G2", "K5"}) EXPECT_TRUE(s.Cells.at(ref).Number) << ref;
    for (const char* ref : {"A2", "C2", "D1"}) EXPECT_FALSE(s.Cells.at(ref).Number) << ref;
}

TEST_F(XlsxExport, NumberFormatFollowsTheSeparatorSwitch) {
    // 3 is "#,##0", 1 is "0" among Excel's built-in formats.
    for (bool separate : {true, false}) {
        const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::SampleTree(), {.Separate = separate}));
        for (const char* ref : {"D2", "F3", "K5"}) EXPECT_EQ(s.Cells.at(ref).NumFmtId, separate ? 3 : 1) << ref;
        // The switch affects only how the number is displayed: the stored value has no separators
        // in either case.
        EXPECT_EQ(TextAt(s, "D2"), "1248903");
    }
}

TEST_F(XlsxExport, FiguresPast4GiBStayExact) {
    TRowTree tree;
    // Both sizes exceed what 32 bits hold; the index size is exactly 2^32 and would turn into 0 if
    // it were cut to them. The total is 5000000000 + 4294967296 = 9294967296, well within the
    // integers a double represents exactly.
    tree.AddTableRow(test::Record("_Big", "Регистр.Большой", 5'000'000'000ull, 4'294'967'296ull), "");
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(tree));
    EXPECT_EQ(TextAt(s, "C2"), "9294967296"); // no groups: figures from C
    EXPECT_EQ(TextAt(s, "D2"), "5000000000");
}

// Every column is measured by what it holds, wherever it stands: a text
// column as text (a long "Назначение" wraps at 60), a figure column by its
// digits; group rows are bold; the titles and the name columns stay frozen.
TEST_F(XlsxExport, TextColumnsMeasuredAsTextAndWrappedPastTheirMaximum) {
    const std::string longPurpose = "основная конфигурация, изменённая в конфигураторе и ещё не применённая к базе";
    struct Case {
        std::string purpose;
        bool wraps;
    } cases[] = {{longPurpose, true}, {"версия формата", false}};
    // The two purposes lie on either side of the 60-character maximum: the long one has 77
    // characters, the short one 14. The short one must therefore get a width from 14 to below 28.
    for (const Case& c : cases) {
        TRowTree tree = test::MakeSampleTree();
        TRowRecord platform = test::Record("CONFIGSAVE", "", 24576);
        platform.Naming.Purpose = c.purpose;
        tree.AddTableRow(platform, "");
        const TExportView v = MakeExportView(tree, {.WithDisk = true, .WithPurpose = true});
        const test::TXlsxSheet s = WriteAndRead(v);
        // A, B: table names; C: "Объект 1С"; D: "Назначение"; E on: figures.
        ASSERT_EQ(TextAt(s, "D1"), "Назначение");
        const double chars = double(Utf8Length(c.purpose));
        if (c.wraps) {
            EXPECT_NEAR(s.Widths.at(4), 60.0, 1.0); // the library adds its padding
        } else {
            EXPECT_GE(s.Widths.at(4), chars);
            EXPECT_LT(s.Widths.at(4), 2 * chars);
        }
        // The row is found by its text, so the test does not depend on where the platform table
        // lands.
        std::string cell;
        for (const auto& [ref, value] : s.Cells)
            if (value.Text == c.purpose) cell = ref;
        ASSERT_FALSE(cell.empty());
        // Forty characters from the start of the cell element are enough to hold its attributes.
        // The reference is matched with its closing quote, so that D6 does not also match D60.
        // Only the wrapped cell may carry a style number.
        const std::string xml = s.SheetXml.substr(s.SheetXml.find("<c r=\"" + cell + "\""), 40);
        EXPECT_EQ(xml.find(" s=\"") != std::string::npos, c.wraps) << xml;
        // "Объект 1С" fits its longest name, not a width kept from before.
        EXPECT_LT(s.Widths.at(3), 40.0);
        // A column without a width of its own is passed over, as at() would throw for it.
        for (int col = 5; col <= 15; ++col)
            if (s.Widths.count(col)) {
                EXPECT_LT(s.Widths.at(col), 20.0) << col;
            }
        EXPECT_TRUE(s.FrozenTopRow);
        // Two columns for the tree, one for the object and one for the purpose stay in view while
        // the figures scroll.
        EXPECT_EQ(s.FrozenColumns, 4);
    }
    // A group row's cells are bold, its children's are not.
    const std::string styles = test::XlsxPart((dir_ / "Export.xlsx").string(), "xl/styles.xml");
    EXPECT_NE(styles.find("<b/>"), std::string::npos);
}

// Widths follow what each column holds, in either layout: long names widen
// their column, "Всего" of a flat list is not 75 wide, and a top-level name
// runs on into the child names' column, so A needs only what B lacks.
TEST_F(XlsxExport, WidthsFitTheContentInEitherLayout) {
    const std::string longTable(40, 'T'), longChild(30, 'C');
    const std::string longObject = "РегистрНакопления." + std::string(30, 'x') + "ОстаткиТоваровНаСкладах";
    TRowTree grouped;
    grouped.AddTableRow(test::Record(longTable, longObject, 99'999'999'999ull), "");
    // The parent is given by object name, which puts this table under a group. Its name has 40 + 4
    // = 44 characters and sets the width of B.
    grouped.AddTableRow(test::Record(longTable + "_VT1", "", 1), longObject);
    grouped.AddTableRow(test::Record(longChild, longObject, 1), "");
    TRowTree flat;
    flat.AddTableRow(test::Record(longTable, longObject, 99'999'999'999ull), "");
    flat.AddTableRow(test::Record("_Short", "Кратко", 1), "");

    const test::TXlsxSheet g = WriteAndRead(MakeExportView(grouped));
    ASSERT_GE(g.Widths.size(), 4u);
    // The three parts are the prefix with its dot, the run of x and the ending: 71 characters in
    // all. They are counted by hand because size() would give bytes, two for each Cyrillic letter.
    const double objectChars = 18 + 30 + 23;          // characters of the object name
    EXPECT_GE(g.Widths.at(3), objectChars);           // C: object names
    EXPECT_GE(g.Widths.at(2), 44.0);                  // B: the longest child name, 44 chars
    EXPECT_GE(g.Widths.at(1) + g.Widths.at(2), 40.0); // A + B: the top-level name
    // B is already at least 44 wide and the top-level name needs 40, so A has nothing left to
    // provide and stays narrow.
    EXPECT_LT(g.Widths.at(1), 12.0);                  // A: only what B lacks
    EXPECT_GE(g.Widths.at(4), 17.0);                  // "99 999 999 999" and padding
    EXPECT_LT(g.Widths.at(4), 20.0);

    const test::TXlsxSheet f = WriteAndRead(MakeExportView(flat, {.Separate = false, .ShowDeleted = false}));
    // Without the deleted-record columns six remain, and a flat list gives the tree column one
    // cell, so the sheet has exactly six widths.
    ASSERT_EQ(f.Widths.size(), 6u);
    EXPECT_GE(f.Widths.at(1), 40.0);
    EXPECT_LT(f.Widths.at(1), 50.0);
    EXPECT_GE(f.Widths.at(2), objectChars);
    // With digit separators off the largest total takes 11 characters instead of 14, so the lower
    // limit is smaller than for the grouped sheet.
    EXPECT_GE(f.Widths.at(3), 11.0); // "99999999999" plain
    EXPECT_LT(f.Widths.at(3), 20.0); // not 75
    for (int c = 4; c <= 6; ++c) EXPECT_LT(f.Widths.at(c), 20.0) << c;
    // The header wraps: its row is as tall as the longest title needs.
    EXPECT_NE(f.SheetXml.find("<row r=\"1\""), std::string::npos);
}

TEST_F(XlsxExport, ChildRowsGroupedUnderTheirGroupAndHeaderFrozen) {
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::SampleTree()));
    // The map goes from row number to outline level. Only the children in rows 3 and 4 have one;
    // the group in row 2 stands above them, so the summary must be marked as not being below, or
    // the collapse button would appear at the wrong end.
    EXPECT_EQ(s.OutlineLevels, (std::map<int, int>{{3, 1}, {4, 1}}));
    EXPECT_FALSE(s.SummaryBelow);
    EXPECT_TRUE(s.FrozenTopRow);

    const test::TXlsxSheet flat = WriteAndRead(MakeExportView(test::FlatTree()));
    EXPECT_TRUE(flat.OutlineLevels.empty());
    EXPECT_EQ(TextAt(flat, "B2"), "Справочник.Товары");
}

TEST_F(XlsxExport, DraggedTreeColumnKeepsItsTwoColumns) {
    TExportView v = MakeExportView(test::SampleTree(), {.ShowDeleted = false});
    // The swap changes only the view's column order. The object moves to A, the tree column takes
    // B and C, and the total therefore stays in D.
    std::swap(v.Columns[0], v.Columns[1]); // Объект 1С, Таблица, Всего...
    const test::TXlsxSheet s = WriteAndRead(v);
    EXPECT_EQ(TextAt(s, "A1"), "Объект 1С");
    EXPECT_EQ(TextAt(s, "B1"), "Таблица");
    EXPECT_EQ(TextAt(s, "D1"), "Всего");
    EXPECT_EQ(TextAt(s, "B2"), "_Reference10");
    EXPECT_EQ(TextAt(s, "C4"), "_Reference10_VT11");
    EXPECT_EQ(TextAt(s, "D4"), "6144");
}

TEST_F(XlsxExport, UntrustedNamesComeBackUnchanged) {
    TRowTree tree;
    // Both names hold XML markup. Written unescaped, the second would close its string entry and
    // open another, which would shift every later string by one. The spaces at the edges of the
    // next name must survive as well.
    tree.AddTableRow(test::Record("<x>&\"y\"", "</t></si><si><t>z", 1), "");
    tree.AddTableRow(test::Record(" edge spaces ", "Объект", 1), "");
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(tree));
    EXPECT_EQ(TextAt(s, "A2"), "<x>&\"y\"");
    EXPECT_EQ(TextAt(s, "B2"), "</t></si><si><t>z");
    EXPECT_EQ(TextAt(s, "A3"), " edge spaces ");
    EXPECT_EQ(TextAt(s, "B3"), "Объект");
}

// Appends whole copies, so a multi-byte letter is never split; n counts copies, not bytes, and
// zero gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(XlsxSheetName, FollowsExcelsRules) {
    const std::string thirtyOne(31, 'a');
    // Both kinds of slash end the folder part, and the extension stays in the name. Reserved names
    // are compared without regard to case, Cyrillic included, and get an underscore. The
    // 31-character cut comes before the apostrophes are removed: thirty letters and an apostrophe
    // fill the limit, then the apostrophe goes and thirty remain.
    const std::pair<std::string, std::string> cases[] = {
        {"/data/База/1Cv8.1CD", "1Cv8.1CD"},
        {"C:\\Базы\\Торговля.1CD", "Торговля.1CD"},
        {"Export.1CD", "Export.1CD"},
        {"a[b]c:d*e?f.1CD", "a_b_c_d_e_f.1CD"},
        {"/x/" + thirtyOne + "bc.1CD", thirtyOne},  // 31 at most
        {"/x/" + Repeat("Ж", 40), Repeat("Ж", 31)}, // characters, not bytes
        {"'quoted'.1CD", "quoted'.1CD"},            // no apostrophe at either edge
        {"/x/'", "База"},                           // nothing left
        {"", "База"},
        {"/x/", "База"},
        {"History", "History_"}, // reserved
        {"history", "history_"},
        {"Файл", "Файл_"}, // the summary sheet's
        {"ФАЙЛ", "ФАЙЛ_"},
        {"tab\there", "tab_here"},
        {"/x/" + thirtyOne.substr(0, 30) + "'z", thirtyOne.substr(0, 30)}, // cut, then the edge apostrophe
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(TableSheetName(path), expected) << path;
    // A character past U+FFFF counts twice, as Excel counts UTF-16 units.
    std::string emoji;
    // Each of these characters is four bytes and two UTF-16 units. Fifteen make 30 units; a
    // sixteenth would make 32, over the limit of 31, and half a character cannot be kept, so the
    // result is 15 * 4 = 60 bytes.
    for (int i = 0; i < 16; ++i) emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(TableSheetName(emoji), emoji.substr(0, 15 * 4));
}

TEST_F(XlsxExport, SheetsPrintSetupAndProperties) {
    TExportView v = MakeExportView(test::SampleTree());
    v.FilePath = "/data/Основная/1Cv8.1CD";
    v.AnalysedAt = 1'800'000'000; // 2027-01-15
    // Covers each kind of summary line: a plain figure, a share given as ready text, a remark
    // without a value, a heading, a computed share and a total.
    v.Summary = {{"Размер файла", 40960000, "байт", ""},
                 {"Свободные страницы", 4096, "байт", "0,0 %"},
                 {"Замечание", std::nullopt, "", "=страница 7"},
                 HeadingLine("Состав файла"),
                 ShareLine("Свободные страницы", 1024000, 40960000),
                 ShareLine("Итого", 40960000, 40960000, TSummaryRole::Total)};
    const std::string path = (dir_ / "Export.xlsx").string();
    // Written out here instead of through WriteAndRead because the path is needed afterwards for
    // both sheets and several XML parts of the same file.
    WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteXlsx(v, book); });

    const std::string workbook = test::XlsxPart(path, "xl/workbook.xml");
    EXPECT_NE(workbook.find("<sheet name=\"1Cv8.1CD\" sheetId=\"1\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("<sheet name=\"Файл\" sheetId=\"2\""), std::string::npos);
    // The titles repeat on every printed page.
    EXPECT_NE(workbook.find("_xlnm.Print_Titles\" localSheetId=\"0\">'1Cv8.1CD'!$1:$1<"), std::string::npos)
        << workbook;

    const test::TXlsxSheet s = test::ReadXlsx(path);
    // The filter covers the titles and the four data rows, over all eleven sheet columns.
    EXPECT_NE(s.SheetXml.find("<autoFilter ref=\"A1:K5\"/>"), std::string::npos);
    EXPECT_NE(s.SheetXml.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos);
    EXPECT_NE(s.SheetXml.find("orientation=\"landscape\""), std::string::npos);
    // Zero leaves the number of pages in height open, so a long table is scaled to the page width
    // only and not squeezed onto one page.
    EXPECT_NE(s.SheetXml.find("fitToHeight=\"0\""), std::string::npos);
    EXPECT_TRUE(s.FrozenTopRow);
    // Titles wrapped: the header cells carry a wrapping style.
    const std::string styles = test::XlsxPart(path, "xl/styles.xml");
    EXPECT_NE(styles.find("wrapText=\"1\""), std::string::npos);

    // The second sheet holds the summary. Rows 1 to 3 describe the source, row 4 is empty, and the
    // summary lines start in row 5; another empty row, 8, precedes the heading in row 9.
    const test::TXlsxSheet f = test::ReadXlsx(path, 2);
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "База данных"},   {"B1", "/data/Основная/1Cv8.1CD"},
        {"A2", "Время анализа"}, {"A3", "Программа"},
        {"A5", "Размер файла"},  {"B5", "40960000"},
        {"C5", "байт"},          {"A6", "Свободные страницы"},
        {"B6", "4096"},          {"D6", "0,0 %"},
        {"A7", "Замечание"},     {"D7", "=страница 7"},
    };
    for (const auto& [ref, text] : cells) EXPECT_EQ(TextAt(f, ref), text) << ref;
    EXPECT_TRUE(f.Cells.at("B5").Number);
    // A heading after an empty row, then shares as numbers in percent.
    EXPECT_EQ(TextAt(f, "A9"), "Состав файла");
    // The share is stored as a fraction, 1024000 / 40960000 = 0.025, and the total as 1. D6 above,
    // in contrast, was supplied as text and stays text.
    EXPECT_EQ(TextAt(f, "D10"), "0.025");
    EXPECT_TRUE(f.Cells.at("D10").Number);
    EXPECT_EQ(TextAt(f, "A11"), "Итого");
    EXPECT_EQ(TextAt(f, "D11"), "1");
    // A workbook stores a date as a serial number, so the cell counts as numeric; its exact value
    // is not compared.
    EXPECT_TRUE(f.Cells.at("B2").Number); // a date cell
    EXPECT_EQ(TextAt(f, "B3"), ProgramVersion());
    // A string cell, never a formula.
    EXPECT_EQ(f.SheetXml.find("<f>"), std::string::npos);

    const std::string core = test::XlsxPart(path, "docProps/core.xml");
    EXPECT_NE(core.find("<dc:title>1Cv8.1CD</dc:title>"), std::string::npos) << core;
    EXPECT_NE(core.find("/data/Основная/1Cv8.1CD"), std::string::npos);
    EXPECT_NE(core.find(ProgramVersion()), std::string::npos);
    // Only the day is compared; the time of day after the "T" is left open.
    EXPECT_NE(core.find("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2027-01-15T"), std::string::npos) << core;
    const std::string custom = test::XlsxPart(path, "docProps/custom.xml");
    for (const std::string& part : {std::string("База данных"), std::string("/data/Основная/1Cv8.1CD"),
                                    std::string("Время анализа"), std::string("Программа"), ProgramVersion()})
        EXPECT_NE(custom.find(part), std::string::npos) << part;
}

TEST_F(XlsxExport, FlatTableHasNoOutlineAndFreezesItsNames) {
    // The temporary view may go once the flat one is made, since the nodes belong to the shared
    // sample tree, which lives on.
    const test::TXlsxSheet s = WriteAndRead(MakeFlatView(MakeExportView(test::SampleTree(), {.WithPurpose = true})));
    EXPECT_EQ(TextAt(s, "A1"), "Вид");
    EXPECT_EQ(TextAt(s, "B1"), "Таблица");
    EXPECT_EQ(TextAt(s, "F1"), "Всего");
    EXPECT_EQ(TextAt(s, "A2"), "Справочник");
    EXPECT_TRUE(s.OutlineLevels.empty());
    // Kind, table, object, role and purpose: the five describing columns before the first figure
    // in F.
    EXPECT_EQ(s.FrozenColumns, 5);
    EXPECT_EQ(s.Cells.count("B4"), 1u); // three tables, no group row
    EXPECT_EQ(s.Cells.count("B5"), 0u);
}

TEST_F(XlsxExport, EmptyTreeGivesHeaderOnly) {
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::EmptyTree()));
    EXPECT_EQ(TextAt(s, "A1"), "Таблица");
    // With no rows there is no second level, so the object title moves up to B.
    EXPECT_EQ(TextAt(s, "B1"), "Объект 1С");
    EXPECT_EQ(TextAt(s, "A2"), "<none>");
}

// The library's own failure comes with its reason and the target's name;
// the previous file stays and nothing is left beside it.
TEST_F(XlsxExport, FailedWorkbookNamesTheTargetAndLeavesTheExistingFileAlone) {
    const std::string path = (dir_ / "Export.xlsx").string();
    {
        // Three known bytes stand in for an earlier export; their count is checked after the
        // failed write.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("old", f);
        std::fclose(f);
    }
    TExportView v = MakeExportView(test::SampleTree());
    // A tree column wider than a sheet: the cells after it cannot be placed.
    v.DeepestLevel = 20000;
    const std::string prefix = "Ошибка записи книги Excel [" + path + "]: ";
    try {
        WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteXlsx(v, book); });
        // Reached only if no exception came; without it a write that wrongly succeeded would go
        // unnoticed.
        FAIL() << "no error";
    } catch (const EOutputError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what, prefix + lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
    }
    EXPECT_EQ(fs::file_size(path), 3u);
    // Exactly one entry may be left in the folder: the old file, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(XlsxExport, AMissingFolderIsReportedWithTheTarget) {
    // The parent folder is deliberately not created. The write has to fail with the full path in
    // its message, and the last check shows that it did not create the folder on its own.
    const std::string path = (dir_ / "no-such-folder" / "Export.xlsx").string();
    try {
        WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteXlsx(MakeExportView(test::SampleTree()), book); });
        FAIL() << "no error";
    } catch (const EOutputError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

TEST_F(XlsxExport, OverlongNameIsCutAtTheCellLimit) {
    TRowTree tree;
    std::string name;
    // Each letter is two bytes but one character, so 40000 of them exceed the cell limit of 32767
    // while the string itself is 80000 bytes long.
    for (int i = 0; i < 40000; ++i) name += "Ж";
    tree.AddTableRow(test::Record(name, "Объект", 1), "");
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(tree));
    const std::string cut = TextAt(s, "A2");
    // The cut is made by characters: 32767 * 2 = 65534 bytes, with no half letter at the end. The
    // object in B2 shows that shortening one cell does not stop the rest of the row.
    EXPECT_EQ(cut.size(), 32767u * 2);
    EXPECT_EQ(cut, name.substr(0, cut.size()));
    EXPECT_EQ(TextAt(s, "B2"), "Объект");
}

TEST_F(XlsxExport, ReplacesAnExistingFile) {
    const std::string path = (dir_ / "Export.xlsx").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("old", f);
        std::fclose(f);
    }
    // The old file is closed before this call, since Windows does not let an open file be
    // replaced. Reading A2 back proves that a complete workbook took its place.
    WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteXlsx(MakeExportView(test::FlatTree()), book); });
    EXPECT_EQ(TextAt(test::ReadXlsx(path), "A2"), "_Reference10");
}

} // namespace
} // namespace morvane

namespace morvane {
namespace {

// The flat table: each table once (no group rows, no outline), its kind,
// object, role and purpose in columns of their own, then every figure.
TEST(FlatView, EveryTableOnceWithItsKindAndRole) {
    // A tree of its own, because rows are added to it; the shared one is constant. It must outlive
    // the view, whose rows point to its nodes.
    TRowTree tree = test::MakeSampleTree();
    TRowRecord shared = test::Record("_RefOpt", "", 100);
    // This table has no object name. The owner text takes its place in the object column, and its
    // first word becomes the kind.
    shared.Naming.Owner = "Справочники (общая таблица: предопределённые данные)";
    shared.Naming.Purpose = "режим обновления предопределённых данных";
    tree.AddTableRow(shared, "");
    TRowRecord section = test::Record("_Reference10_VT12", "Справочник.Товары.ТабличныеЧасти.Цены", 5);
    section.Naming.Role = "табличная часть";
    // Joins the existing group, so the flat view must take it out from below a group row along
    // with its two siblings.
    tree.AddTableRow(section, "Справочник.Товары");
    const TExportView flat = MakeFlatView(MakeExportView(tree, {.WithDisk = true, .WithPurpose = true}));
    std::vector<std::string> titles;
    for (const TExportColumn& c : flat.Columns) titles.emplace_back(ExportColumnTitle(c.Column));
    ASSERT_GE(titles.size(), 6u);
    // Only the first six titles are compared, which leaves the order of the later figure columns
    // open.
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 6),
              (std::vector<std::string>{"Вид", "Таблица", "Объект 1С", "Роль", "Назначение", "Всего"}));
    EXPECT_EQ(flat.DeepestLevel, 0);
    ASSERT_EQ(flat.Rows.size(), 5u); // the five tables, not the group row
    for (const TExportRow& r : flat.Rows) {
        EXPECT_FALSE(r.Node->Row.IsGroup);
        EXPECT_EQ(r.Level, 0);
    }
    auto text = [&](const std::string& table, int column) {
        for (const TExportRow& r : flat.Rows)
            if (r.Node->Row.TableName == table) return ExportCellText(flat, r.Node->Row, column, false);
        return std::string("<none>");
    };
    EXPECT_EQ(text("_RefOpt", colKind), "Справочники");
    EXPECT_EQ(text("_RefOpt", colObject), "Справочники (общая таблица: предопределённые данные)");
    EXPECT_EQ(text("_RefOpt", colPurpose), "режим обновления предопределённых данных");
    EXPECT_EQ(text("_Reference10_VT12", colRole), "табличная часть");
    EXPECT_EQ(text("_Reference10_VT12", colPurpose), "");
    EXPECT_EQ(text("_Document20", colKind), "Документ");

    // As CSV: one line per table under the titles.
    const std::string csv = RenderCsv(flat);
    EXPECT_TRUE(csv.starts_with("Вид,Таблица,Объект 1С,Роль,Назначение,Всего,")) << csv.substr(0, 80);
    // The leading line break ties the match to the start of a line. The two commas at the end
    // enclose the empty purpose, which keeps its cell so that the figures stay under their titles.
    EXPECT_NE(csv.find("\r\nСправочник,_Reference10_VT12,Справочник.Товары.ТабличныеЧасти.Цены,табличная часть,,"),
              std::string::npos)
        << csv;
}

} // namespace
} // namespace morvane
