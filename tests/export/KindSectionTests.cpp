// The totals by kind in every export of the whole tree: one line per kind,
// the figures as the view formats them, nothing when the view has none.
#include <gtest/gtest.h>

#include <filesystem>

#include "render/HtmlExport.h"
#include "analysis/KindTotals.h"
#include "render/RtfExport.h"
#include "tests/export/SampleTree.h"
#include "render/TextExport.h"
#include "render/XlsxExport.h"
#include "tests/export/XlsxReader.h"

namespace morvane {
namespace {

// The two views differ only in WithKinds, so a difference between their renderings comes from the
// totals.
TExportView KindsView(bool withKinds) {
    return MakeExportView(test::SampleTree(), {.Separate = true, .WithKinds = withKinds});
}

// Resumes one character after each match, so overlapping matches would count as well.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(KindSection, TextReportTableAlignedUnderItsTitle) {
    const TExportView v = KindsView(true);
    // "Справочник" (two tables) and "Документ" (one); the sample has no file size.
    ASSERT_EQ(v.Kinds.Kinds.size(), 2u);
    EXPECT_EQ(v.Kinds.Kinds[0].Kind, "Справочник");
    EXPECT_EQ(v.Kinds.Kinds[0].Tables, 2u);
    // The sum of both tables, 1,234,567 + 8,192 + 4,096 + 2,048 = 1,248,903, which is the figure
    // the texts below show. The group row is not counted as a table.
    EXPECT_EQ(v.Kinds.Kinds[0].Total, 1234567u + 8192 + 4096 + 2048);
    EXPECT_EQ(KindTotalsText(v.Kinds, true), "\nИтоги по видам объектов\n"
                                             "Вид         Таблиц      Всего  На диске  % файла\n"
                                             "Справочник       2  1 248 903         0      0,0\n"
                                             "Документ         1      1 512         0      0,0\n");
    // Without kinds not even the title or the blank line before it is written.
    EXPECT_EQ(KindTotalsText(TKindTotals{}, true), "");
    EXPECT_TRUE(KindsView(false).Kinds.Kinds.empty());
}

TEST(KindSection, EachRendererWritesTheSection) {
    const TExportView with = KindsView(true), without = KindsView(false);
    const std::string html = RenderHtml(with);
    EXPECT_NE(html.find("<caption>Итоги по видам объектов</caption>"), std::string::npos);
    EXPECT_NE(
        html.find(
            "<th class=\"kind\" scope=\"row\">Справочник</th><td class=\"r\">2</td><td class=\"r\">1 248 903</td>"),
        std::string::npos);
    EXPECT_EQ(RenderHtml(without).find("Итоги по видам"), std::string::npos);
    // The clipboard's table never carries it.
    EXPECT_EQ(RenderHtmlTable(with).find("Итоги по видам"), std::string::npos);

    const std::string csv = RenderCsvFile(with, ";");
    // The figures stay unseparated although the view asks for separators. The share follows the
    // delimiter: "0,0" with a semicolon, "0.0" with a comma, so that it never splits into two
    // fields.
    EXPECT_NE(csv.find("\r\n\r\nВид;Таблиц;Всего;На диске;% файла\r\nСправочник;2;1248903;0;0,0\r\n"),
              std::string::npos);
    EXPECT_NE(RenderCsvFile(with, ",").find("Документ,1,1512,0,0.0\r\n"), std::string::npos);
    EXPECT_EQ(RenderCsv(with, ";"), RenderCsv(without, ";")); // the clipboard's CSV: the rows only

    const std::string rtf = RenderRtf(with, TMeasureSystem::Metric);
    // One match for each of the two kinds. The word is escaped first because the document holds
    // Cyrillic only as numeric units.
    EXPECT_EQ(Count(rtf, RtfEscape("таблиц ")), 2u);
    EXPECT_EQ(RenderRtf(without, TMeasureSystem::Metric).find(RtfEscape("таблиц ")), std::string::npos);

    const auto unzip = test::UnzipTool();
    // Leaves the test at this point, so the workbook comes last and the other formats are checked
    // even without the tool.
    if (!unzip) GTEST_SKIP() << "the unzip tool is not installed: the workbook's cells are not checked";
    const std::string path = (std::filesystem::temp_directory_path() / "morvane-kinds.xlsx").string();
    WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteXlsx(with, book); });
    const test::TXlsxSheet file = test::ReadXlsx(path, 2);
    // Removed as soon as the cells are in memory, so a failed expectation below leaves no file
    // behind.
    std::filesystem::remove(path);
    bool header = false, kind = false;
    // Looks for the texts in any cell, so the test does not depend on where the sheet places the
    // section.
    for (const auto& [ref, cell] : file.Cells) {
        header = header || cell.Text == "На диске";
        kind = kind || cell.Text == "Справочник";
    }
    EXPECT_TRUE(header && kind);
}

} // namespace
} // namespace morvane
