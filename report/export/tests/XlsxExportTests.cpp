/*
 * Writes real workbooks and reads them back, so the checks apply to the saved file and not to the
 * calls that made it. The fixture gives a test its own folder; WriteAndRead saves a view there
 * with WriteXlsx and returns what ReadXlsx finds, and TextAt looks up one cell of it. The tests of
 * failure and replacement call WriteXlsx directly, and look at the exception or at what is on disk
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ExportError.h"
#include "SampleTree.h"
#include "XlsxExport.h"
#include "XlsxReader.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

class XlsxExport : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but TearDown still runs, with dir_ not
        // yet set.
        if (!test::UnzipTool()) GTEST_SKIP() << "unzip is not installed: the workbook cannot be read back";
        // The folder carries the test's name, so tests run side by side do not share a file. It is
        // removed first in case an aborted run left one behind.
        dir_ = fs::path(::testing::TempDir()) /
               ("morvane-xlsx-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // An empty path means that SetUp skipped before it made a folder, so there is nothing to
        // remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    test::TXlsxSheet WriteAndRead(const TExportView& v) {
        const std::string path = (dir_ / "Export.xlsx").string();
        WriteXlsx(v, path);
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
    // The second tree level needs column B, so a group's name leaves B empty and a child's leaves
    // A empty. The group's total covers its children: 1242759 + 6144 = 1248903. L5 and A6 check
    // that nothing is written past the last column and the last row.
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "Таблица"}, {"B1", "<none>"}, {"C1", "Объект 1С"}, {"D1", "Всего"}, {"K1", "Размер записи"},
        {"A2", "_Reference10"}, {"B2", "<none>"}, {"C2", "Справочник.Товары"}, {"D2", "1248903"},
        {"E2", "1238663"}, {"F2", "10240"}, {"G2", "0"},
        {"A3", "<none>"}, {"B3", "_Reference10"}, {"D3", "1242759"},
        {"B4", "_Reference10_VT11"}, {"C4", "Справочник.Товары.Состав"}, {"D4", "6144"},
        {"A5", "_Document20"}, {"C5", "Документ.Заказ"}, {"D5", "1512"}, {"G5", "512"},
        {"H5", "662"}, {"I5", "2"}, {"J5", "12"}, {"K5", "331"}, {"L5", "<none>"}, {"A6", "<none>"},
    };
    for (const auto& [ref, text] : cells) EXPECT_EQ(TextAt(s, ref), text) << ref;
    // The type matters as well as the text: a figure stored as text would look the same here but
    // could not be summed in a sheet.
    for (const char* ref : {"D2", "G2", "K5"}) EXPECT_TRUE(s.Cells.at(ref).Number) << ref;
    for (const char* ref : {"A2", "C2", "D1"}) EXPECT_FALSE(s.Cells.at(ref).Number) << ref;
}

TEST_F(XlsxExport, NumberFormatFollowsTheSeparatorSwitch) {
    // 3 is "#,##0", 1 is "0" among Excel's built-in formats.
    for (bool separate : {true, false}) {
        const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::SampleTree(), {.Separate = separate}));
        for (const char* ref : {"D2", "F3", "K5"}) EXPECT_EQ(s.Cells.at(ref).NumFmtId, separate ? 3 : 1) << ref;
        // The switch changes only how the number is drawn. The stored value has no separators in
        // either case.
        EXPECT_EQ(TextAt(s, "D2"), "1248903");
    }
}

TEST_F(XlsxExport, FiguresPast4GiBStayExact) {
    TRowTree tree;
    // The second size is 2 to the power 32, which would become 0 in 32 bits. The total, 5000000000
    // + 4294967296 = 9294967296, is far below 2 to the power 53, up to which a double holds whole
    // numbers exactly.
    tree.AddTableRow(test::Record("_Big", "Регистр.Большой", 5'000'000'000ull, 4'294'967'296ull), "");
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(tree));
    EXPECT_EQ(TextAt(s, "C2"), "9294967296"); // no groups: figures from C
    EXPECT_EQ(TextAt(s, "D2"), "5000000000");
}

TEST_F(XlsxExport, ColumnWidthsOfEachBuild) {
    struct Case { bool plain; std::map<int, double> widths; };
    const Case cases[] = {
        {false, {{2, 25}, {3, 75}, {4, 12}, {5, 12}, {6, 12}, {7, 12}, {8, 12}, {9, 12}, {10, 12}}},
        {true, {{2, 25}, {3, 75}, {4, 12}, {5, 12}, {6, 12}, {7, 12}}},
    };
    for (const Case& c : cases) {
        const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::SampleTree(), {.Plain = c.plain}));
        // Equal sizes rule out a width on some other column, which the loop below would not
        // notice.
        ASSERT_EQ(s.Widths.size(), c.widths.size()) << "plain " << c.plain;
        for (const auto& [col, width] : c.widths) {
            ASSERT_TRUE(s.Widths.count(col)) << col;
            // The file holds the width plus the cell padding, under one character.
            EXPECT_GE(s.Widths.at(col), width) << col;
            EXPECT_LT(s.Widths.at(col), width + 1) << col;
        }
    }
}

TEST_F(XlsxExport, ChildRowsGroupedUnderTheirGroupAndHeaderFrozen) {
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::SampleTree()));
    // Sheet rows 3 and 4 are the two children of the group in row 2. Row 5 is a group without
    // children and has no outline level.
    EXPECT_EQ(s.OutlineLevels, (std::map<int, int>{{3, 1}, {4, 1}}));
    EXPECT_FALSE(s.SummaryBelow);
    EXPECT_TRUE(s.FrozenTopRow);

    const test::TXlsxSheet flat = WriteAndRead(MakeExportView(test::FlatTree()));
    EXPECT_TRUE(flat.OutlineLevels.empty());
    // With one level the names need only column A, so the objects move from C to B.
    EXPECT_EQ(TextAt(flat, "B2"), "Справочник.Товары");
}

TEST_F(XlsxExport, DraggedTreeColumnKeepsItsTwoColumns) {
    TExportView v = MakeExportView(test::SampleTree(), {.ShowDeleted = false});
    // The tree column comes second now and takes B and C. The column after it must therefore start
    // at D, not at C.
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
    // The names hold XML that would end the string's element early if it were written unescaped.
    tree.AddTableRow(test::Record("<x>&\"y\"", "</t></si><si><t>z", 1), "");
    // XML readers may drop spaces at the edges of a text unless the file marks them as kept.
    tree.AddTableRow(test::Record(" edge spaces ", "Объект", 1), "");
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(tree));
    EXPECT_EQ(TextAt(s, "A2"), "<x>&\"y\"");
    EXPECT_EQ(TextAt(s, "B2"), "</t></si><si><t>z");
    EXPECT_EQ(TextAt(s, "A3"), " edge spaces ");
    EXPECT_EQ(TextAt(s, "B3"), "Объект");
}

TEST_F(XlsxExport, EmptyTreeGivesHeaderOnly) {
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(test::EmptyTree()));
    EXPECT_EQ(TextAt(s, "A1"), "Таблица");
    EXPECT_EQ(TextAt(s, "B1"), "Объект 1С");
    EXPECT_EQ(TextAt(s, "A2"), "<none>");
}

TEST_F(XlsxExport, UnwritablePathThrowsWithTheLibraryMessage) {
    // The parent folder does not exist, so the file cannot be created.
    const std::string path = (dir_ / "no-such-folder" / "Export.xlsx").string();
    try {
        WriteXlsx(MakeExportView(test::SampleTree()), path);
        FAIL() << "no error";
    } catch (const EExportError& e) {
        const std::string what = e.what();
        EXPECT_TRUE(what.starts_with("Ошибка записи книги Excel [" + path + "]: ")) << what;
        // Something must follow the fixed prefix. The library's own wording is not compared.
        EXPECT_GT(what.size(), ("Ошибка записи книги Excel [" + path + "]: ").size());
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(XlsxExport, FailedWorkbookLeavesTheExistingFileAlone) {
    const std::string path = (dir_ / "Export.xlsx").string();
    { std::FILE* f = std::fopen(path.c_str(), "wb"); std::fputs("old", f); std::fclose(f); }
    TExportView v = MakeExportView(test::SampleTree());
    // A tree column wider than a sheet: the cells after it cannot be placed.
    v.DeepestLevel = 20000;
    EXPECT_THROW(WriteXlsx(v, path), EExportError);
    // Three bytes are the "old" written above: the file was neither emptied nor removed.
    EXPECT_EQ(fs::file_size(path), 3u);
}

TEST_F(XlsxExport, OverlongNameIsCutAtTheCellLimit) {
    TRowTree tree;
    std::string name;
    for (int i = 0; i < 40000; ++i) name += "Ж";
    tree.AddTableRow(test::Record(name, "Объект", 1), "");
    const test::TXlsxSheet s = WriteAndRead(MakeExportView(tree));
    const std::string cut = TextAt(s, "A2");
    // The letter takes two bytes in UTF-8, so the limit of 32767 characters is 65534 bytes. The
    // limit counts characters, and the cut may not split one.
    EXPECT_EQ(cut.size(), 32767u * 2);
    EXPECT_EQ(cut, name.substr(0, cut.size()));
    EXPECT_EQ(TextAt(s, "B2"), "Объект");
}

TEST_F(XlsxExport, ReplacesAnExistingFile) {
    const std::string path = (dir_ / "Export.xlsx").string();
    { std::FILE* f = std::fopen(path.c_str(), "wb"); std::fputs("old", f); std::fclose(f); }
    WriteXlsx(MakeExportView(test::FlatTree()), path);
    EXPECT_EQ(TextAt(test::ReadXlsx(path), "A2"), "_Reference10");
}

} // namespace
} // namespace morvane
