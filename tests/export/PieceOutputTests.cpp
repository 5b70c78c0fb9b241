#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/HtmlExport.h"
#include "tests/export/SampleTree.h"
#include "render/TextExport.h"
#include "render/TextTable.h"

namespace morvane {
namespace {

std::string Repeated(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Enough tables for a report of several pieces, with names of differing
// widths (Cyrillic among them) so that the columns are measured over all rows.
const TRowTree& ManyTables() {
    static const TRowTree tree = [] {
        TRowTree t;
        for (int i = 0; i < 3000; ++i)
            t.AddTableRow(test::Record("_Reference" + std::to_string(i), "Справочник.Товары" + Repeated("ы", i % 37),
                                       uint64_t(i) * 1237, uint64_t(i % 11) * 4096),
                          "");
        return t;
    }();
    return tree;
}

std::vector<std::string> Pieces(const std::function<void(const TPutPiece&)>& write) {
    std::vector<std::string> pieces;
    write([&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

std::string Joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& p : pieces) text += p;
    return text;
}

struct TPieceCase {
    const char* Name;
    std::function<std::string(const TExportView&)> Whole;
    std::function<void(const TExportView&, const TPutPiece&)> Write;
};

// Each renderer hands its text on while it writes: more than one piece, none
// much larger than a piece, each ending where a line does, and joined they
// are the text given whole.
TEST(PieceOutput, PiecesJoinToTheWholeText) {
    const std::vector<TPieceCase> cases = {
        {"text table", [](const TExportView& v) { return RenderTextTable(v); },
         [](const TExportView& v, const TPutPiece& put) { WriteTextTable(v, put); }},
        {"csv ,", [](const TExportView& v) { return RenderCsvFile(v, ","); },
         [](const TExportView& v, const TPutPiece& put) { WriteCsvFile(v, ",", put); }},
        {"csv ;", [](const TExportView& v) { return RenderCsvFile(v, ";"); },
         [](const TExportView& v, const TPutPiece& put) { WriteCsvFile(v, ";", put); }},
        {"html", [](const TExportView& v) { return RenderHtml(v); },
         [](const TExportView& v, const TPutPiece& put) { WriteHtml(v, put); }},
    };
    const TExportView v = MakeExportView(ManyTables());
    for (const TPieceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> pieces = Pieces([&](const TPutPiece& put) { c.Write(v, put); });
        EXPECT_EQ(Joined(pieces), c.Whole(v));
        EXPECT_GT(pieces.size(), 2u);
        for (const std::string& p : pieces) {
            EXPECT_LE(p.size(), TPieceText::kPiece + 4096);
            EXPECT_EQ(p.back(), '\n');
        }
    }
}

// The page's picture written as the page reaches it is the same markup as
// the picture given whole; it may be passed on larger than a piece.
TEST(PieceOutput, PageWithAPictureWriterEqualsThePageWithThePicture) {
    std::string picture = "<svg>\n";
    for (int i = 0; i < 5000; ++i) picture += "<rect class=\"t\" x=\"" + std::to_string(i) + "\"/>\n";
    picture += "</svg>";
    TExportView whole = MakeExportView(test::SampleTree());
    whole.Picture = picture;
    TExportView written = MakeExportView(test::SampleTree());
    written.WritePicture = [&](const TPutPiece& put) {
        put(std::string_view(picture).substr(0, 100));
        put(std::string_view(picture).substr(100));
    };
    const std::string page = RenderHtml(whole);
    EXPECT_NE(page.find("<div><svg>"), std::string::npos);
    EXPECT_EQ(Joined(Pieces([&](const TPutPiece& put) { WriteHtml(written, put); })), page);
}

} // namespace
} // namespace morvane
