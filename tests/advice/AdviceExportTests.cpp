// The advice in every export: the reclaimable line first in the summary, the
// section after it with its heading and entries, texts escaped as each format
// needs.
#include <cctype>

#include <gtest/gtest.h>

#include <random>

#include "advice/AdviceReport.h"
#include "render/HtmlExport.h"
#include "render/RtfExport.h"
#include "tests/export/SampleTree.h"
#include "render/TextExport.h"
#include "render/XlsxExport.h"
#include "tests/export/XlsxReader.h"

using namespace morvane;

namespace {

TRunAdvice Advice() {
    TRunAdvice a;
    a.Reclaimable.FileBytes = 2048;
    a.Reclaimable.FreePagesBytes = 1024;
    a.Reclaimable.FreeInsideTablesBytes = 0;
    a.Result.Entries.push_back({"compaction", 1024, {"_Reference10"}, "Compaction", "free <pages> & {more}"});
    a.Result.Entries.push_back({"totals", 512, {"_Document20"}, "Totals", "=SUM(A1) rebuilt"});
    return a;
}

TExportView View() {
    TExportView v = MakeExportView(test::SampleTree());
    const TRunAdvice a = Advice();
    v.Summary = WithReclaimLine(a.Reclaimable, {{"Размер файла", 2048, "байт", ""}});
    v.NotesHeading = kAdviceHeading;
    v.Notes = AdviceNotes(a);
    return v;
}

const std::string kReclaim = "Сжатие таблиц вернёт около 1,0 КБ (50,0 % файла)";

// Each needle found after the one before it.
void InOrder(const std::string& text, std::initializer_list<std::string> needles) {
    std::size_t at = 0;
    for (const std::string& n : needles) {
        const std::size_t found = text.find(n, at);
        ASSERT_NE(found, std::string::npos) << n << "\n" << text;
        at = found + n.size();
    }
}

// The text of an RTF document's runs: every character is written as
// \uN followed by a '?' fallback; spaces may be non-breaking.
std::string RtfText(const std::string& rtf) {
    std::string out;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf.compare(i, 2, "\\u") != 0 || i + 2 >= rtf.size() ||
            !std::isdigit(static_cast<unsigned char>(rtf[i + 2])))
            continue;
        std::size_t end = i + 2;
        unsigned code = 0;
        while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])))
            code = code * 10 + (rtf[end++] - '0');
        if (code == 160) code = ' ';
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        i = end - 1;
    }
    return out;
}

} // namespace

TEST(AdviceExport, NotesFollowTheSummaryInEveryTextFormat) {
    const TExportView v = View();
    EXPECT_EQ(v.Notes[0].Title, "Compaction: 1 024 байт (1,0 КБ)");
    InOrder(RenderHtml(v), {"<th scope=\"row\">" + kReclaim + "</th>", "Размер файла", "<h2>Что можно вернуть</h2>",
                            "<h3>Compaction: 1 024 байт (1,0 КБ)</h3>", "<p>free &lt;pages&gt; &amp; {more}</p>",
                            "<h3>Totals", "</body>"});
    // CSV: the reclaimable line as the summary's first cell, the entries as
    // "title,text", a formula-like text guarded.
    InOrder(RenderCsvFile(v), {"\r\n\r\n\"" + kReclaim + "\",,,\r\nРазмер файла", "\r\n\r\nЧто можно вернуть\r\n",
                               "\"Compaction: 1 024 байт (1,0 КБ)\",free <pages> & {more}\r\n",
                               "Totals: 512 байт (512 байт),'=SUM(A1) rebuilt\r\n"});
    // RTF: braces of a text escaped, the entries after the summary.
    InOrder(RtfText(RenderRtf(v)), {kReclaim, "Размер файла", "Что можно вернуть", "Compaction: 1 024 байт",
                                    "free <pages> & {more}", "Totals", "=SUM(A1) rebuilt"});
}

TEST(AdviceExport, NoNotesNoSection) {
    TExportView v = MakeExportView(test::SampleTree());
    EXPECT_EQ(RenderHtml(v).find("<h2>"), std::string::npos);
    EXPECT_EQ(RenderCsvFile(v).find("Что можно вернуть"), std::string::npos);
    // An unknown reclaimable figure adds no line.
    TReclaimable unknown;
    EXPECT_TRUE(WithReclaimLine(unknown, {}).empty());
}

TEST(AdviceExport, WorkbookSummarySheetEndsWithTheNotes) {
    if (!test::UnzipTool()) GTEST_SKIP() << "unzip is not installed: the workbook cannot be read back";
    const std::string path = ::testing::TempDir() + "advice-export-" + std::to_string(std::random_device{}()) + ".xlsx";
    WriteWorkbookFile(path, "", [&](TWorkbook& book) { WriteXlsx(View(), book); });
    const test::TXlsxSheet sheet = test::ReadXlsx(path, 2);
    std::vector<std::string> column;
    for (int row = 1; row < 40; ++row) {
        const auto it = sheet.Cells.find("A" + std::to_string(row));
        if (it != sheet.Cells.end()) column.push_back(it->second.Text);
    }
    std::string joined;
    for (const auto& c : column) joined += c + "\n";
    InOrder(joined, {kReclaim + "\n", "Размер файла\n", "Что можно вернуть\n", "Compaction: 1 024 байт (1,0 КБ)\n",
                     "free <pages> & {more}\n", "Totals"});
}
