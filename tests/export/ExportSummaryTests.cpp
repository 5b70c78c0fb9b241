/*
 * Checks the summary lines that go with an export, both as text and as the numbers behind it. A
 * small space report is turned into lines by SpaceSummary, or joined with a breakdown of the file
 * by FileSummary, and SummaryText then makes each line a string. The tests compare whole lists in
 * order, so a line added, dropped or moved shows up as a failure. Values, shares and roles are
 * checked on the lines themselves, because the strings no longer hold them apart.
 */
#include <gtest/gtest.h>

#include "render/ExportSummary.h"
#include "render/space/SpaceText.h"

namespace morvane {
namespace {

// The figures fit together: 10000 pages of 4096 bytes are the 40960000 bytes of the file. Three
// free pages make 12288 bytes, and 1000 deleted bytes plus two index blocks of 4096 make the 9192
// free inside tables.
TSpaceReport SampleSpace() {
    TSpaceReport r;
    r.FileBytes = 40960000;
    r.PageSize = 4096;
    r.PageCount = 10000;
    r.Free.ListPages = {1, 2};
    r.Free.FreePages = {10, 11, 12};
    TTableSpace t;
    t.Name = "_Reference10";
    t.DeletedBytes = 1000;
    t.FreeIndexBlocks = 2;
    t.IndexBlockSize = 4096;
    r.Tables.push_back(t);
    return r;
}

std::vector<std::string> Texts(const std::vector<TSummaryLine>& lines, bool separate) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(SummaryText(l, separate));
    return out;
}

TEST(ExportSummary, SoundFileGivesSizeFreePagesAndFreeInsideTables) {
    const std::vector<std::string> expected = {
        "Размер файла: 40 960 000 байт",
        "Свободных страниц: 3",
        "Свободные страницы: 12 288 байт (0,0 %)",
        "Страницы списка свободных страниц: 2",
        "Свободно внутри таблиц: 9 192 байт (0,0 %)",
    };
    const TSpaceReport r = SampleSpace();
    EXPECT_EQ(Texts(SpaceSummary(r), true), expected);
    // Without separators only the grouping of digits goes; the words stay the same.
    EXPECT_EQ(Texts(SpaceSummary(r), false)[0], "Размер файла: 40960000 байт");
    // The same figures as the text report's summary line.
    const std::string line = SpaceSummaryLine(r, true);
    for (const char* figure : {"40 960 000", "12 288", "9 192"})
        EXPECT_NE(line.find(figure), std::string::npos) << figure;
    // Figures stay numbers for the workbook.
    EXPECT_EQ(SpaceSummary(r)[0].Value, 40960000u);
    EXPECT_EQ(SpaceSummary(r)[2].Note, "0,0 %");
}

TEST(ExportSummary, DamageAddsItsLinesAndEveryProblem) {
    TSpaceReport r = SampleSpace();
    r.UnclaimedPages = {100, 101};
    r.DoubleClaims = {{7, "_A", "_B", 2}};
    r.Problems = {"страница 1: неверная подпись"};
    r.Tables[0].Error = "объект индексов: обрыв цепочки";
    const std::vector<std::string> texts = Texts(SpaceSummary(r), true);
    // The five lines of a sound file, two for the damaged pages, then two remarks. The size must
    // be checked before texts[5] to texts[8] are read.
    ASSERT_EQ(texts.size(), 5u + 2 + 2);
    EXPECT_EQ(texts[5], "Страницы без владельца: 2 (0,0 %)");
    // Counts the entries of DoubleClaims, here one, and not the 2 in the entry's last field.
    EXPECT_EQ(texts[6], "Страницы, занятые дважды: 1");
    EXPECT_EQ(texts[7], "Замечание: страница 1: неверная подпись");
    // A table's own error follows the report's problems and gets the table's name in front, as the
    // error text alone does not say where it belongs.
    EXPECT_EQ(texts[8], "Замечание: _Reference10: объект индексов: обрыв цепочки");
    EXPECT_FALSE(SpaceSummary(r)[7].Value.has_value());
}

// A value of 0 is printed, while a missing value is left out with its unit. The note goes in
// brackets after a value but follows a colon when there is none, and an empty label or note leaves
// no stray punctuation.
TEST(ExportSummary, LineTextsOfEveryShape) {
    struct Case {
        TSummaryLine line;
        const char* text;
    };
    const Case cases[] = {
        {{"Размер", 1234567, "байт", "2,6 %"}, "Размер: 1 234 567 байт (2,6 %)"},
        {{"Страниц", 0, "", ""}, "Страниц: 0"},
        {{"Страниц", 12, "", "3,0 %"}, "Страниц: 12 (3,0 %)"},
        {{"Замечание", std::nullopt, "", "текст"}, "Замечание: текст"},
        {{"Только метка", std::nullopt, "", ""}, "Только метка"},
        {{"", std::nullopt, "", "Только текст"}, "Только текст"},
    };
    for (const Case& c : cases) EXPECT_EQ(SummaryText(c.line, true), c.text) << c.text;
}

// The exports end with the parts of the file after the free-space lines; with
// no scan the parts alone, after the file's size.
TEST(ExportSummary, FileSummaryAddsTheBreakdown) {
    TFileBreakdown b;
    b.FileBytes = 40960000;
    // The two parts add up to FileBytes exactly, which is why the total line can show 100,0 %.
    b.Parts = {{"Таблицы конфигурации: данные, индексы, блобы", 40000000}, {"Свободные страницы", 960000}};
    b.ConfigurationDiskBytes = 40000000;
    b.Notes = {"Файл короче, чем указано в заголовке"};
    const TSpaceReport r = SampleSpace();
    // Either pointer may be null, meaning that half is not available. The calls at the end of the
    // test cover the other three combinations.
    const std::vector<TSummaryLine> lines = FileSummary(&r, &b);
    const std::vector<std::string> with = Texts(lines, true);
    // The space lines, "Состав файла" with two parts and their total, "На
    // диске" with its two lines, the note.
    const std::vector<std::string> tail = {"Состав файла",
                                           "Таблицы конфигурации: данные, индексы, блобы: 40 000 000 байт (97,7 %)",
                                           "Свободные страницы: 960 000 байт (2,3 %)",
                                           "Итого: 40 960 000 байт (100,0 %)",
                                           "На диске",
                                           "Таблицы конфигурации: 40 000 000 байт (97,7 %)",
                                           "Таблицы платформы: 0 байт (0,0 %)",
                                           "Замечание: Файл короче, чем указано в заголовке"};
    // Must hold before begin() + 5 is formed, which would be out of range on a shorter list.
    ASSERT_EQ(with.size(), 5u + tail.size());
    EXPECT_EQ(std::vector<std::string>(with.begin() + 5, with.end()), tail);
    // Indexes here are places in the tail shifted by the five space lines: heading at 0, total at
    // 3, second heading at 4.
    EXPECT_EQ(lines[5].Role, TSummaryRole::Heading);
    EXPECT_EQ(lines[8].Role, TSummaryRole::Total);
    EXPECT_EQ(lines[9].Role, TSummaryRole::Heading);
    // Shares as numbers too, for the workbook and the CSV file.
    ASSERT_TRUE(lines[6].Share.has_value());
    // The share is the unrounded fraction 0.9765625, whereas the text shows 97,7 %.
    EXPECT_NEAR(*lines[6].Share, 40000000.0 / 40960000, 1e-12);
    EXPECT_DOUBLE_EQ(*lines[8].Share, 1.0);
    const std::vector<std::string> without = Texts(FileSummary(nullptr, &b), true);
    ASSERT_EQ(without.size(), 1u + tail.size());
    // With no space report the size comes from the breakdown's own FileBytes.
    EXPECT_EQ(without[0], "Размер файла: 40 960 000 байт");
    EXPECT_EQ(without[1], "Состав файла");
    EXPECT_EQ(Texts(FileSummary(&r, nullptr), true), Texts(SpaceSummary(r), true));
    EXPECT_TRUE(FileSummary(nullptr, nullptr).empty());
}

} // namespace
} // namespace morvane
