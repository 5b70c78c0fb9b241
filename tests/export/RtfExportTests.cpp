#include <gtest/gtest.h>

#include <regex>

#include "render/RtfExport.h"
#include "tests/export/SampleTree.h"

namespace morvane {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// Cell edges of each row definition (\trowd ... \cellx N ...).
std::vector<std::vector<long>> RowDefinitions(const std::string& rtf) {
    std::vector<std::vector<long>> defs;
    const std::regex token("\\\\trowd|\\\\cellx(\\d+)");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), token); it != std::sregex_iterator(); ++it) {
        if ((*it)[0] == "\\trowd")
            defs.emplace_back();
        else if (!defs.empty())
            defs.back().push_back(std::stol((*it)[1]));
    }
    return defs;
}

// The header's edges, after checking that the rows below share them.
std::vector<long> CellEdges(const std::string& rtf) {
    const auto defs = RowDefinitions(rtf);
    if (defs.empty()) return {};
    for (const auto& d : defs) EXPECT_EQ(d, defs[0]);
    return defs[0];
}

// The groups of a document nest properly, counting only unescaped braces.
bool BracesBalance(const std::string& rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

TEST(RtfExport, EscapesEveryCharacterAsSigned16BitUnit) {
    const std::pair<const char*, const char*> cases[] = {
        {"А", "\\u1040\\'3f"}, // Cyrillic capital A, U+0410
        {"я", "\\u1103\\'3f"},
        {"A1", "\\u65\\'3f\\u49\\'3f"},
        {"\\{}", "\\u92\\'3f\\u123\\'3f\\u125\\'3f"},        // cannot open, close or escape anything
        {"\xEF\xBF\xBC", "\\u-4\\'3f"},                      // U+FFFC: above 0x7FFF, negative
        {"\xF0\x9F\x98\x80", "\\u-10179\\'3f\\u-8704\\'3f"}, // U+1F600 as a surrogate pair
        {"a\r\nb", "\\u97\\'3f{\\par}\\u98\\'3f"},
        {"\xFF", "\\u-3\\'3f"}, // invalid byte: U+FFFD
        {"", ""},
    };
    for (const auto& [text, rtf] : cases) EXPECT_EQ(RtfEscape(text), rtf) << text;
}

TEST(RtfExport, DocumentIsAsciiAndNamesCannotBreakIt) {
    TRowTree tree;
    tree.AddTableRow(test::Record("}{\\rtf1 \\par}", "Объект}\\b{", 7), "");
    const std::string rtf = RenderRtf(MakeExportView(tree));
    for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_TRUE(BracesBalance(rtf));
    EXPECT_EQ(rtf.find("}{\\rtf1"), std::string::npos);
    EXPECT_NE(rtf.find("\\u125\\'3f\\u123\\'3f\\u92\\'3f"), std::string::npos);
    EXPECT_EQ(Count(rtf, "{\\rtf1"), 1u);
    EXPECT_TRUE(BracesBalance(RenderRtf(MakeExportView(test::SampleTree()))));
}

TEST(RtfExport, DocumentStartAndTables) {
    const std::string rtf = RenderRtf(MakeExportView(test::SampleTree()), TMeasureSystem::Metric);
    // Russian as the language of the text; the header row repeats on
    // every page; every cell has thin borders on its four sides.
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1049"
                                "{\\fonttbl{\\f0 Segoe UI;}}"
                                "{\\colortbl;\\red0\\green0\\blue0;}"
                                "\\paperw16840\\paperh11907\\margl720\\margr720\\margt720\\margb720\\landscape"
                                "\\uc1\\lang1049{\\footer\\pard\\plain\\qc\\fs16 " +
                                RtfEscape("Страница ") + "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}" +
                                RtfEscape(" из ") +
                                "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}\r\n"
                                "\\trowd\\trgaph70\\trkeep\\trhdr"
                                "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                "\\clbrdrr\\brdrs\\brdrw10\\cellx"))
        << rtf.substr(0, 300);
    // Every row is kept whole on its page.
    EXPECT_EQ(Count(rtf, "\\trkeep"), Count(rtf, "\\trowd"));
    EXPECT_TRUE(rtf.ends_with("\\pard\\par}"));
    // The first run names font, colour and size; the header font is bold.
    EXPECT_NE(rtf.find("\\row"), std::string::npos);
    const std::string header = rtf.substr(rtf.find("\\pard\\intbl"), rtf.find("\\row") - rtf.find("\\pard\\intbl"));
    EXPECT_TRUE(header.starts_with("\\pard\\intbl\\ql\\b\\f0\\cf1\\fs18 \\u1058\\'3f")) << header;
    EXPECT_EQ(Count(header, "\\pard"), 1u);
    EXPECT_EQ(Count(header, "\\cell"), 10u);
    EXPECT_EQ(Count(header, "\\b0"), 10u);
    EXPECT_EQ(Count(header, "\\qr"), 8u);
    // Once in the font table, once in the first run: later runs share the font.
    EXPECT_EQ(Count(rtf, "\\f0"), 2u);
    EXPECT_EQ(Count(rtf, "\\trhdr"), 1u);
    EXPECT_EQ(Count(rtf, "\\trowd"), 2u);
    EXPECT_EQ(Count(rtf, "\\clbrdrt\\brdrs\\brdrw10"), 20u);
    EXPECT_EQ(rtf.find("1043"), std::string::npos);
}

TEST(RtfExport, PageSizeFollowsMeasurementSystem) {
    const TExportView v = MakeExportView(test::SampleTree());
    const std::string metric = RenderRtf(v, TMeasureSystem::Metric);
    const std::string us = RenderRtf(v, TMeasureSystem::US);
    EXPECT_NE(metric.find("}\\paperw16840\\paperh11907\\margl720"), std::string::npos);
    EXPECT_EQ(metric.find("paperw15840"), std::string::npos);
    EXPECT_NE(us.find("}\\paperw15840\\paperh12240\\margl720"), std::string::npos);
    EXPECT_EQ(us.find("paperw16840"), std::string::npos);
}

TEST(RtfExport, CellEdgesAreRunningSumsInTwipsWhenTheyFit) {
    // 120, 300, 100 x4 pixels at 96 per inch: 15 twips each, within A4's
    // 15400 twips of text and wide enough for their texts: kept as they are.
    TExportView v = MakeExportView(test::FlatTree(), {.ShowDeleted = false});
    EXPECT_EQ(CellEdges(RenderRtf(v)), (std::vector<long>{1800, 6300, 7800, 9300, 10800, 12300}));
    // At 168 per inch a pixel is 8.57 twips: the sum is converted, not each width.
    v.Columns.resize(2);
    v.Columns[0].Width = v.Columns[1].Width = 400;
    v.Style.PixelsPerInch = 168;
    EXPECT_EQ(CellEdges(RenderRtf(v)), (std::vector<long>{3429, 6857}));
}

// Every column set of both builds, on both papers, with the columns as the
// tree starts them and widened by the user: the table ends within the text
// width, every column keeps some width, and the widths that fit stay.
TEST(RtfExport, TableFitsThePageForEveryColumnSet) {
    struct Widen {
        const char* what;
        int factor;
        bool objectOnly;
    };
    const Widen widenings[] = {
        {"as at start", 1, false}, {"object 800 px", 0, true}, {"all doubled", 2, false}, {"all x10", 10, false}};
    int cases = 0;
    for (bool plain : {false, true})
        for (TMeasureSystem measure : {TMeasureSystem::Metric, TMeasureSystem::US})
            for (bool deleted : {false, true})
                for (bool free : {false, true})
                    for (const Widen& w : widenings) {
                        TExportView v = MakeExportView(test::SampleTree(),
                                                       {.ShowDeleted = deleted, .WithFree = free, .Plain = plain});
                        for (TExportColumn& c : v.Columns) {
                            if (w.objectOnly && c.Column == colObject) c.Width = 800;
                            if (!w.objectOnly) c.Width *= w.factor;
                        }
                        const std::string what = std::string(plain ? "plain " : "full ") +
                                                 (measure == TMeasureSystem::US ? "letter " : "A4 ") +
                                                 (deleted ? "deleted " : "") + (free ? "free " : "") + w.what;
                        const std::vector<long> edges = CellEdges(RenderRtf(v, measure));
                        ASSERT_EQ(edges.size(), v.Columns.size()) << what;
                        const long page = RtfTextWidth(!plain, measure);
                        EXPECT_LE(edges.back(), page) << what;
                        long before = 0, screen = 0;
                        for (std::size_t i = 0; i < edges.size(); ++i) {
                            EXPECT_GT(edges[i] - before, 2 * kRtfGap) << what << " column " << i;
                            before = edges[i];
                            screen += v.Columns[i].Width * 15;
                        }
                        // Kept, or widened for a name ("_Reference10_VT11"), within the page.
                        if (screen <= page)
                            EXPECT_GE(edges.back(), screen) << what;
                        else
                            EXPECT_GE(edges.back(), page - long(edges.size())) << what; // the page is used
                        ++cases;
                    }
    EXPECT_EQ(cases, 64);
    EXPECT_EQ(RtfTextWidth(true, TMeasureSystem::Metric), 15400);
    EXPECT_EQ(RtfTextWidth(true, TMeasureSystem::US), 14400);
    EXPECT_EQ(RtfTextWidth(false, TMeasureSystem::Metric), 8640);
}

// Squeezed, a column still holds its widest figure and the longest part of
// its names on one line; what it had beyond that is what shrinks.
TEST(RtfExport, SqueezedColumnsKeepWhatTheirTextNeeds) {
    TRowTree tree;
    tree.AddTableRow(
        test::Record("_InfoRg12345", "РегистрСведений.ОченьДлинноеИмяРегистраСведений", 4'000'000'000ull, 40'000'000),
        "");
    TExportView v = MakeExportView(tree);
    v.Columns[1].Width = 2000; // the object column widened far past the page
    const std::vector<long> edges = CellEdges(RenderRtf(v));
    ASSERT_EQ(edges.size(), 10u);
    EXPECT_LE(edges.back(), 15400);
    // "Всего" and "Размер данных" hold "4 040 000 000" and "4 000 000 000":
    // more than their 1500 twips on screen, so they are widened; "40 000 000"
    // in "Размер индексов" keeps what it needs; the object's longer part too.
    EXPECT_GE(edges[2] - edges[1], RtfTextTwips("4 040 000 000", 9) + 2 * kRtfGap);
    EXPECT_GE(edges[3] - edges[2], RtfTextTwips("4 000 000 000", 9) + 2 * kRtfGap);
    EXPECT_GE(edges[4] - edges[3], RtfTextTwips("40 000 000", 9) + 2 * kRtfGap);
    EXPECT_LT(edges[4] - edges[3], 1500);
    EXPECT_GE(edges[1] - edges[0], RtfTextTwips("ОченьДлинноеИмяРегистраСведений", 9));
    // The widened column gave up the most.
    EXPECT_GT(edges[1] - edges[0], edges[2] - edges[1]);
}

// A name that fits its cell stays as it is; a longer one may break only
// after "." and "_" (a zero-width space there); figures never break.
TEST(RtfExport, NamesBreakOnlyAfterPointsAndUnderscores) {
    TRowTree tree;
    const std::string longObject = "РегистрНакопления.ОстаткиТоваровНаСкладахОрганизаций.Измерения";
    tree.AddTableRow(test::Record("_Reference10_VT11", "Справочник.Товары", 1234), "");
    tree.AddTableRow(test::Record("_Ref", longObject, 1), "");
    const std::string rtf = RenderRtf(MakeExportView(tree));
    const std::string zw = RtfEscape("\u200B");
    // The table column widened for "_Reference10_VT11" still does not hold
    // it with room to spare: _Reference10_ VT11, no break after the leading
    // "_" nor at the end.
    EXPECT_NE(rtf.find(" " + RtfEscape("_Reference10_") + zw + RtfEscape("VT11") + "\\cell"), std::string::npos);
    EXPECT_NE(rtf.find(" " + RtfEscape("_Ref") + "\\cell"), std::string::npos);
    EXPECT_NE(rtf.find(" " + RtfEscape("Справочник.Товары") + "\\cell"), std::string::npos);
    EXPECT_NE(rtf.find(RtfEscape("РегистрНакопления.") + zw + RtfEscape("ОстаткиТоваровНаСкладахОрганизаций.") + zw +
                       RtfEscape("Измерения") + "\\cell"),
              std::string::npos);
    EXPECT_EQ(Count(rtf, zw), 3u);
    // Figures never break: their spaces are non-breaking.
    EXPECT_NE(rtf.find(RtfEscape("1\u00A0234") + "\\cell"), std::string::npos);
    // Titles wrap at their spaces as usual.
    EXPECT_NE(rtf.find(RtfEscape("Размер данных") + "\\b0\\cell"), std::string::npos);
}

TEST(RtfExport, SummaryFollowsTheTable) {
    TExportView v = MakeExportView(test::SampleTree());
    v.Summary = {{"Размер файла", 40960000, "байт", ""}, {"Замечание", std::nullopt, "", "страница 7"}};
    const std::string rtf = RenderRtf(v);
    const std::size_t table = rtf.rfind("\\row");
    const std::size_t first = rtf.find(RtfEscape("Размер файла: 40 960 000 байт") + "\\par\r\n");
    const std::size_t second = rtf.find(RtfEscape("Замечание: страница 7") + "\\par\r\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(table, first);
    EXPECT_LT(first, second);
    EXPECT_TRUE(rtf.ends_with("\\par\r\n}"));
}

TEST(RtfExport, TreeRowsIndentWithinTheirCell) {
    TRowTree tree = test::MakeSampleTree();
    TExportView v = MakeExportView(tree, {.ShowDeleted = false});
    TRowNode deep;
    deep.Row = test::Record("Q", "", 1);
    v.Rows.push_back({&deep, 2});
    const std::string rtf = RenderRtf(v);
    // Rows after the header, each ended by \row and CR LF.
    std::string body = rtf.substr(rtf.find("\\row\r\n") + 6);
    body = body.substr(body.find("\\pard")); // after the rows' definition
    std::vector<std::string> rows;
    for (std::size_t p = 0, e; (e = body.find("\\row\r\n", p)) != std::string::npos; p = e + 6)
        rows.push_back(body.substr(p, e - p));
    ASSERT_EQ(rows.size(), 5u);
    // Top level: left-aligned tree cell, no tab.
    EXPECT_TRUE(rows[0].starts_with("\\pard\\intbl \\u95\\'3f")) << rows[0];
    // Below a group: a paragraph indent per level, so a long name wraps in
    // its own cell rather than after a tab stop past the cell's edge.
    EXPECT_TRUE(rows[1].starts_with("\\pard\\intbl\\li200 \\u95\\'3f")) << rows[1];
    EXPECT_TRUE(rows[4].starts_with("\\pard\\intbl\\li400 \\u81\\'3f")) << rows[4];
    EXPECT_EQ(rtf.find("\\tab"), std::string::npos);
    for (const std::string& r : rows) {
        EXPECT_EQ(Count(r, "\\pard\\intbl"), 6u);
        EXPECT_EQ(Count(r, "\\cell"), 6u);
        EXPECT_EQ(Count(r, "\\pard\\intbl\\qr"), 4u);
    }
    // An empty text writes no run at all.
    EXPECT_NE(rows[4].find("\\u81\\'3f\\cell\\pard\\intbl\\cell\\pard\\intbl\\qr"), std::string::npos) << rows[4];
    // Thousands separated: "1 248 903" with a non-breaking space, \u160.
    EXPECT_NE(rows[0].find("\\qr \\u49\\'3f\\u160\\'3f\\u50\\'3f\\u52\\'3f\\u56\\'3f\\u160\\'3f"), std::string::npos);
}

TEST(RtfExport, PlainBuildHasNoPageSetupAndNoLineEnds) {
    const std::string rtf = RenderRtf(MakeExportView(test::SampleTree(), {.Plain = true}));
    EXPECT_EQ(rtf.find("\\paperw"), std::string::npos);
    EXPECT_EQ(rtf.find("\\margl"), std::string::npos);
    EXPECT_EQ(rtf.find('\r'), std::string::npos);
    EXPECT_EQ(rtf.find('\n'), std::string::npos);
    // No page, so no footer either.
    EXPECT_NE(rtf.find("\\blue0;}\\uc1\\lang1049\\trowd\\trgaph70\\trkeep\\trhdr"), std::string::npos);
    EXPECT_EQ(CellEdges(rtf).size(), 8u);
}

TEST(RtfExport, EmptyTreeHasHeaderRowOnly) {
    const std::string rtf = RenderRtf(MakeExportView(test::EmptyTree()));
    EXPECT_EQ(Count(rtf, "\\row"), 1u);
    EXPECT_TRUE(rtf.ends_with("\\row\r\n\\pard\\par}"));
    EXPECT_EQ(Count(rtf, "\\trowd"), 1u);
}

} // namespace
} // namespace morvane

namespace morvane {
namespace {

// The widest table the program writes (every column, long names and large
// figures): the font shrinks until it fits, never below 7 pt, and every
// figure column keeps room for its widest figure on one line.
TEST(RtfExport, WideTableShrinksItsFontButNeverAFigure) {
    TRowTree tree;
    const std::string object = "РегистрСведений.ОченьДлинноеИмяРегистраСведенийДляПроверкиШириныКолонки";
    for (int i = 0; i < 3; ++i) {
        TRowRecord r = test::Record("_InfoRg" + std::to_string(12345 + i), object, 221'274'000'000ull + i,
                                    4'000'000'000ull, 1'000'000);
        r.DiskSize = 222'000'000'000ull;
        r.FileBytes = 400'000'000'000ull;
        r.Naming.Role = "итоги по периодам, остатки и обороты за каждый месяц";
        tree.AddTableRow(r, "");
    }
    for (TMeasureSystem measure : {TMeasureSystem::Metric, TMeasureSystem::US}) {
        const TExportView v = MakeExportView(tree, {.WithFree = true, .WithDisk = true, .WithPurpose = true});
        const int page = RtfTextWidth(true, measure);
        const TRtfLayout layout = RtfLayout(v, page);
        EXPECT_LT(layout.FontSize, 9);
        EXPECT_GE(layout.FontSize, kRtfMinFontSize);
        long sum = 0;
        for (std::size_t i = 0; i < v.Columns.size(); ++i) {
            sum += layout.Widths[i];
            if (IsTextColumn(v.Columns[i].Column)) continue;
            for (const TExportRow& row : v.Rows)
                EXPECT_GE(layout.Widths[i],
                          RtfTextTwips(CellText(row.Node->Row, v.Columns[i].Column, true), layout.FontSize) +
                              2 * kRtfGap)
                    << i;
        }
        EXPECT_LE(sum, page);
        // The table's runs are set in that size.
        const std::string rtf = RenderRtf(v, measure);
        EXPECT_NE(rtf.find("\\fs" + std::to_string(layout.FontSize * 2) + " "), std::string::npos);
    }
    // A narrow table keeps the view's font.
    EXPECT_EQ(RtfLayout(MakeExportView(test::FlatTree()), RtfTextWidth(true, TMeasureSystem::Metric)).FontSize, 9);
}

// Above the table: the file's name, its full path, the analysis time and
// the program; without a file, none of it.
TEST(RtfExport, TitleBlockNamesTheDatabaseAndTheRun) {
    TExportView v = MakeExportView(test::SampleTree());
    v.FilePath = "D:\\Базы\\Торговля\\1Cv8.1CD";
    v.AnalysedAt = 1'800'000'000;
    const std::string rtf = RenderRtf(v);
    const std::size_t table = rtf.find("\\trowd");
    const std::size_t name = rtf.find(RtfEscape("1Cv8.1CD") + "\\b0\\par");
    const std::size_t path = rtf.find(RtfEscape(v.FilePath) + "\\par");
    const std::size_t when =
        rtf.find(RtfEscape("Время анализа: " + AnalysisTimeText(v.AnalysedAt) + " · " + ProgramVersion()));
    ASSERT_NE(name, std::string::npos);
    EXPECT_LT(name, path);
    EXPECT_LT(path, when);
    EXPECT_LT(when, table);
    EXPECT_EQ(RenderRtf(MakeExportView(test::SampleTree())).find(RtfEscape("Время анализа")), std::string::npos);
}

} // namespace
} // namespace morvane
