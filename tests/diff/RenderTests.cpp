// The comparison's renderings: JSON shape, text, CSV, HTML and the workbook.
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "compare/DiffJson.h"
#include "compare/DiffRender.h"
#include "compare/DiffTable.h"
#include "render/JsonReport.h"
#include "tests/export/XlsxReader.h"

using namespace morvane::diff;
using morvane::TWorkbook;
using morvane::WriteWorkbookFile;

namespace {

// Counts matches that do not overlap, as the search resumes after the whole match: "aa" is found
// twice in "aaaa", at 0 and 2. The sought text must not be empty, or the position would never
// advance.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// The file size also picks the name: 8192 gives old.1CD and 16384 gives new.1CD. There is one
// group, so a table's group index can be 0 or, for none, -1. Both sides have 2 free pages, which
// leaves file_size as the figure that differs.
TSnapshot Side(std::vector<TSnapshotTable> tables, uint64_t fileSize) {
    TSnapshot s;
    s.Format = 1;
    s.File = fileSize > 10000 ? "new.1CD" : "old.1CD";
    s.AnalysedAt = "2026-12-21T10:00:00Z";
    s.Tables = std::move(tables);
    s.Groups = {{"_Document1", "Документы.Заказ"}};
    s.FileFigures = {{"file_size", fileSize}, {"free_pages", 2}};
    return s;
}

// The index size is fixed at 100 and the total is data plus 100, so expected totals can be worked
// out from the data argument: 7 bytes of data make a total of 107.
TSnapshotTable Table(std::string name, std::string object, uint64_t data, uint64_t records, int group = -1) {
    TSnapshotTable t;
    t.Name = std::move(name);
    t.Object = std::move(object);
    t.Values[figData] = data;
    t.Values[figTotal] = data + 100;
    t.Values[figIndex] = 100;
    t.Values[figRecords] = records;
    t.Group = group;
    return t;
}

// The numbers most tests below rest on. By total, _Document1 goes from 1100 to 3100 and its _VT2
// table from 600 to 500, so their group goes from 1700 to 3600. _Old loses 400 and _New brings
// 107. A change here moves the expected values in several tests.
TDiff Sample() {
    return Compare(
        Side({Table("_Document1", "Документы.Заказ", 1000, 10, 0),
              Table("_Document1_VT2", "Документы.Заказ.Товары", 500, 5, 0), Table("_Old", "", 300, 3)},
             8192),
        Side({Table("_Document1", "Документы.Заказ", 3000, 30, 0),
              Table("_Document1_VT2", "Документы.Заказ.Товары", 400, 4, 0), Table("_New", "Справочники.Новый", 7, 1)},
             16384));
}

TEST(DiffJson, ShapeScriptsRelyOn) {
    const auto j = nlohmann::json::parse(RenderDiffJson(Sample()));
    EXPECT_EQ(j["format"], morvane::kSnapshotFormat);
    EXPECT_EQ(j["old"]["file"], "old.1CD");
    EXPECT_EQ(j["new"]["file_size"], 16384);
    // Two tables are on both sides, one only in the old and one only in the new. The checked ends
    // of the list are the largest growth, +2000, and the largest loss, -400.
    ASSERT_EQ(j["tables"].size(), 4u);
    const auto& top = j["tables"][0];
    EXPECT_EQ(top["name"], "_Document1");
    EXPECT_EQ(top["status"], "changed");
    EXPECT_EQ(top["data_size"]["old"], 1000);
    EXPECT_EQ(top["data_size"]["new"], 3000);
    EXPECT_EQ(top["data_size"]["delta"], 2000);
    for (const char* key :
         {"data_size", "index_size", "blob_size", "total", "record_count", "deleted_count", "deleted_size"})
        EXPECT_TRUE(top.contains(key)) << key;
    // Table sets no disk size, and the key must be absent rather than filled with zeros.
    EXPECT_FALSE(top.contains("disk_bytes"));
    const auto& gone = j["tables"][3];
    EXPECT_EQ(gone["status"], "gone");
    // The missing side is null, yet the delta stays a number, counted as if that side were 0: 0 -
    // 400.
    EXPECT_TRUE(gone["total"]["new"].is_null());
    EXPECT_EQ(gone["total"]["delta"], -400);
    // Top-level rows: the group, the new table and the gone one. The group's two tables are its
    // children, and its delta is their sum, 2000 - 100.
    ASSERT_EQ(j["rows"].size(), 3u);
    EXPECT_EQ(j["rows"][0]["group"], true);
    EXPECT_EQ(j["rows"][0]["children"].size(), 2u);
    EXPECT_EQ(j["rows"][0]["total"]["delta"], 1900);
    EXPECT_EQ(j["file_lines"][0]["key"], "file_size");
    EXPECT_EQ(j["file_lines"][0]["delta"], 8192);
}

TEST(DiffTable, CellsOfChangesAndPercent) {
    EXPECT_EQ(FormatDelta(1234567, true), "+1 234 567");
    EXPECT_EQ(FormatDelta(-5, true), "-5");
    EXPECT_EQ(FormatDelta(0, true), "0");
    // The magnitude of INT64_MIN does not fit in int64_t, so negating the value before printing
    // would overflow. The false argument also leaves the digits ungrouped.
    EXPECT_EQ(FormatDelta(INT64_MIN, false), "-9223372036854775808");
    EXPECT_EQ(FormatPercent({100, 125}), "+25,0 %");
    EXPECT_EQ(FormatPercent({300, 100}), "-66,7 %");
    EXPECT_EQ(FormatPercent({7, 7}), "0,0 %");
    // There is no percentage of a zero or missing old value, so the cell is empty. An unchanged
    // value still shows 0,0 %.
    EXPECT_EQ(FormatPercent({0, 5}), "");
    EXPECT_EQ(FormatPercent({std::nullopt, 5}), "");

    const TDiffTable t = MakeDiffTable(Sample());
    // The checks below index up to column 6, so a shorter table has to stop the test here.
    ASSERT_GE(t.Columns.size(), 7u);
    // Each figure: было, стало, its change and the change in percent.
    EXPECT_EQ(t.Columns[3].Title, "Всего, было");
    EXPECT_EQ(t.Columns[4].Title, "Всего, стало");
    EXPECT_EQ(t.Columns[5].Title, "Δ Всего");
    EXPECT_EQ(t.Columns[6].Title, "Δ Всего, %");
    // The flat list holds the group's own row as well as its two tables, then the new and the gone
    // table: 1 + 2 + 2.
    ASSERT_EQ(t.Rows.size(), 5u);
    EXPECT_TRUE(t.Rows[0].Group);
    EXPECT_EQ(t.Rows[1].Level, 1);
    EXPECT_EQ(t.Rows[0].Cells[3].Text, "1 700");
    EXPECT_EQ(t.Rows[0].Cells[4].Text, "3 600");
    EXPECT_EQ(t.Rows[0].Cells[5].Text, "+1 900");
    EXPECT_EQ(t.Rows[0].Cells[5].Sign, 1);
    // A table that is gone shows what it had under "было", nothing under
    // "стало" (so each column sums to its database), and its whole size as
    // shrinkage; a new one the other way round.
    EXPECT_EQ(t.Rows[4].Cells[2].Text, "удалена");
    EXPECT_EQ(t.Rows[4].Cells[3].Text, "400");
    EXPECT_EQ(t.Rows[4].Cells[4].Text, "");
    // The empty cell carries no number either, so an output that writes numbers has no false 0 to
    // put there.
    EXPECT_FALSE(t.Rows[4].Cells[4].Number.has_value());
    EXPECT_EQ(t.Rows[4].Cells[5].Text, "-400");
    EXPECT_EQ(t.Rows[4].Cells[5].Sign, -1);
    EXPECT_EQ(t.Rows[3].Cells[3].Text, "");
    EXPECT_EQ(t.Rows[3].Cells[4].Text, "107");
    // For a terminal: "Всего" in full, the other figures by their change.
    const TDiffTable compact = MakeDiffTable(Sample(), {.Compact = true});
    EXPECT_EQ(compact.Columns[3].Title, "Всего, было");
    // "Всего" keeps its four columns, 3 to 6, and from column 7 on a figure takes a single one.
    EXPECT_EQ(compact.Columns[7].Title, "Δ данных");
    // Without grouping the group's own row goes and the four tables remain.
    EXPECT_EQ(MakeDiffTable(Sample(), {.Grouped = false}).Rows.size(), 4u);
}

TEST(DiffRender, TextCsvHtml) {
    const TDiffTable t = MakeDiffTable(Sample());
    const std::string text = RenderDiffText(t);
    EXPECT_NE(text.find("Было:  old.1CD (2026-12-21T10:00:00Z)"), std::string::npos);
    EXPECT_NE(text.find("Δ Всего"), std::string::npos);
    EXPECT_NE(text.find("  _Document1_VT2"), std::string::npos);
    EXPECT_NE(text.find("Размер файла"), std::string::npos);
    EXPECT_NE(text.find("+8 192"), std::string::npos);
    // No line may end in a blank, even where the last cells of a row are empty.
    EXPECT_EQ(text.find(" \n"), std::string::npos);

    // The file-level lines come first, then the tables.
    EXPECT_LT(text.find("Размер файла"), text.find("Δ Всего"));

    // Digit grouping and plus signs are switched off so that the figures can be read as plain
    // numbers; the search for "+" below holds because no name in the sample has one.
    const std::string csv = RenderDiffCsv(MakeDiffTable(Sample(), {.Separate = false, .PlusSign = false}));
    // The text starts with the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding. Percentages have a decimal comma, the same character as the separator, so those
    // fields must be quoted.
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBFПоказатель,Было,Стало,Изменение,\"Изменение, %\"\r\n"
                                "Размер файла,8192,16384,8192,\"100,0 %\"\r\n"))
        << csv;
    EXPECT_NE(csv.find("\r\n\r\nТаблица,,Объект 1С,Статус,\"Всего, было\",\"Всего, стало\",Δ Всего,\"Δ Всего, %\""),
              std::string::npos)
        << csv;
    // A table inside a group leaves the first column empty and puts its name in the second. The
    // group's percentage below is 1900 / 1700, or 111,8 %.
    EXPECT_NE(csv.find("\r\n,_Document1_VT2,"), std::string::npos);
    EXPECT_NE(csv.find(",1700,3600,1900,\"111,8 %\","), std::string::npos) << csv;
    EXPECT_NE(csv.find(",400,,-400,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("+"), std::string::npos);

    const std::string html = RenderDiffHtml(t);
    EXPECT_NE(html.find("<td class=\"grow r\">+1 900</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"shrink r\">-400</td>"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // Every row in a <tbody>, one per group; the file's lines above the rows;
    // a short title; the report page's script.
    EXPECT_LT(html.find("Размер файла"), html.find("_Document1"));
    // One body for the file's lines and one for each top-level row: the group, the new table and
    // the gone table.
    EXPECT_EQ(Count(html, "<tbody>"), 1u + 3u);
    EXPECT_NE(html.find("<title>Сравнение: old.1CD → new.1CD</title>"), std::string::npos) << html.substr(0, 400);
    EXPECT_EQ(Count(html, "<script>"), 1u);
    std::string longName(200, 'x');
    TDiffTable wide = t;
    wide.OldFile = wide.NewFile = longName;
    const std::string page = RenderDiffHtml(wide);
    const std::size_t a = page.find("<title>"), b = page.find("</title>");
    // 7 is the length of "<title>". The limit is 70 characters, allowed up to 3 bytes each because
    // find counts bytes. Two names of 200 letters would far exceed these 210 bytes if left whole.
    EXPECT_LE(b - a - 7, 70u * 3);
}

// A leading = or + gets an apostrophe in front, and the usual CSV quoting follows, doubling the
// inner quotes. With no table in a group the second name column is missing as well, so the object
// comes straight after the name.
TEST(DiffRender, CsvGuardsNamesThatBeginLikeFormulas) {
    TSnapshot older = Side({}, 8192), newer = Side({Table("=HYPERLINK(\"x\")", "+cmd", 5, 1)}, 16384);
    const std::string csv = RenderDiffCsv(MakeDiffTable(Compare(older, newer), {.Separate = false, .PlusSign = false}));
    EXPECT_NE(csv.find("\"'=HYPERLINK(\"\"x\"\")\",'+cmd,новая,,105,105,"), std::string::npos) << csv;
}

TEST(DiffRender, WorkbookIsWrittenAndABadPathLeavesNothing) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("morvane-diffx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "diff.xlsx").string();
    WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteDiffXlsx(MakeDiffTable(Sample()), book); });
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // The parts inside the workbook are checked only where an unzip tool is found; elsewhere the
    // test still covers the file size and the bad path.
    if (morvane::test::UnzipTool()) {
        // "Файл" first, then the rows: titles and names frozen, filtered,
        // landscape one page wide with the titles on every page.
        const std::string book = morvane::test::XlsxPart(path, "xl/workbook.xml");
        // The order of the sheet entries in workbook.xml is the order of the tabs.
        EXPECT_LT(book.find("name=\"Файл\""), book.find("name=\"Сравнение\""));
        EXPECT_NE(book.find("_xlnm.Print_Titles"), std::string::npos);
        const morvane::test::TXlsxSheet rows = morvane::test::ReadXlsx(path, 2);
        EXPECT_TRUE(rows.FrozenTopRow);
        EXPECT_EQ(rows.FrozenColumns, 4); // the two name columns, "Объект 1С", "Статус"
        EXPECT_NE(rows.SheetXml.find("<autoFilter ref=\"A1:"), std::string::npos);
        EXPECT_NE(rows.SheetXml.find("orientation=\"landscape\""), std::string::npos);
        EXPECT_NE(rows.SheetXml.find("fitToHeight=\"0\""), std::string::npos);
        // Every column's width set from what it holds: none left at the default.
        EXPECT_EQ(rows.Widths.size(), 2u + 2 + 7 * 4);
        EXPECT_GE(rows.Widths.at(5), 8.0); // "Всего, было" wrapped at its space, in bold
        const morvane::test::TXlsxSheet file = morvane::test::ReadXlsx(path, 1);
        EXPECT_EQ(file.Cells.at("A1").Text, "Было");
        EXPECT_EQ(file.Cells.at("A5").Text, "Размер файла");
        EXPECT_TRUE(file.Cells.at("B5").Number);
        const std::string core = morvane::test::XlsxPart(path, "docProps/core.xml");
        EXPECT_NE(core.find("Сравнение: old.1CD → new.1CD"), std::string::npos) << core;
    }
    // The parent directories do not exist. The writer must throw and must not create them on the
    // way.
    EXPECT_ANY_THROW(WriteWorkbookFile((dir / "no" / "such" / "x.xlsx").string(), "",
                                       [&](TWorkbook& book) { WriteDiffXlsx(MakeDiffTable(Sample()), book); }));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    std::filesystem::remove_all(dir);
}

} // namespace
