/*
 * Checks the fixed-width text table: padding, indentation, control characters and rendering on
 * several threads. Each test builds a view over a tree and compares the finished text. Column
 * widths depend on every row, which is why one long name at the very end matters to the threaded
 * test.
 */
#include <gtest/gtest.h>

#include "tests/export/SampleTree.h"
#include "render/TextTable.h"
#include "lowlevel/Utf8.h"

namespace morvane {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    // Lines end in a bare LF here; a tail without one fails the check below.
    for (std::size_t e; (e = text.find('\n', p)) != std::string::npos; p = e + 1)
        lines.push_back(text.substr(p, e - p));
    EXPECT_EQ(p, text.size());
    return lines;
}

TEST(TextTable, AlignsColumnsAndIndentsChildren) {
    TExportView v = MakeExportView(test::SampleTree(), {.ShowDeleted = false});
    v.Columns.resize(4); // Таблица, Объект 1С, Всего, Размер данных
    const std::vector<std::string> lines = Lines(RenderTextTable(v));
    // Names are padded on the right and figures on the left; a child is indented by two spaces,
    // which count towards the column's width.
    const std::vector<std::string> expected = {
        "Таблица              Объект 1С                     Всего  Размер данных",
        "-----------------------------------------------------------------------",
        "_Reference10         Справочник.Товары         1 248 903      1 238 663",
        "  _Reference10       Справочник.Товары         1 242 759      1 234 567",
        "  _Reference10_VT11  Справочник.Товары.Состав      6 144          4 096",
        "_Document20          Документ.Заказ                1 512          1 000",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TextTable, NoTrailingSpacesOrControlCharacters) {
    TRowTree tree;
    tree.AddTableRow(test::Record("T\x1b[2J", "", 5), "");
    const std::string text = RenderTextTable(MakeExportView(tree));
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    for (const std::string& line : Lines(text)) EXPECT_FALSE(line.ends_with(" ")) << line;
}

TEST(TextTable, TheSameTextOnOneThreadAndOnMany) {
    // Enough rows for several blocks and several rounds of blocks, with the
    // widest cells in the last block, so that every block must wait for the
    // widths of all the others.
    TRowTree tree;
    for (int i = 0; i < 12000; ++i) {
        // Three consecutive tables share an object name, and the modulus scatters the sizes the
        // same way on every run.
        const std::string object = "Справочник.Объект" + std::to_string(i / 3);
        tree.AddTableRow(test::Record("_Reference" + std::to_string(i), object, uint64_t(i) * 977 % 100003), "");
    }
    tree.AddTableRow(test::Record("_Самая_длинная_таблица_в_конце", "Документ.ОченьДлинноеИмяОбъекта", 1), "");
    TExportView v = MakeExportView(tree);
    const std::string one = RenderTextTable(v);
    // The single-thread text is the reference; thread counts may change the speed but not one
    // byte.
    for (unsigned threads : {2u, 8u, 15u}) {
        v.Threads = threads;
        EXPECT_EQ(RenderTextTable(v), one) << threads;
    }
    EXPECT_GT(Lines(one).size(), 12000u);
}

} // namespace
} // namespace morvane
