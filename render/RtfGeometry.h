#pragma once
// Page geometry of the RTF document: how wide its table may be and how wide
// each column is. Word processors do not shrink a table to the page: a table
// wider than the text area runs off the paper, so the widths are fitted here.
#include <cstdint>
#include <string_view>
#include <vector>

#include "render/ExportView.h"

namespace morvane {

// The user's locale measures in metric units (A4 paper) or US units (letter).
enum class TMeasureSystem { Metric, US };

// Twips per level of the tree column: child names are indented by it.
inline constexpr int kRtfIndent = 200;
// Cell padding on each side (\trgaph), twips.
inline constexpr int kRtfGap = 70;

// Estimated width of text on one line in twips, in the font size given
// (points), as the common sans-serif faces draw it.
int64_t RtfTextTwips(std::string_view text, int fontSize);

// Width of the text area in twips: the landscape page less its margins, or,
// for a document without page setup (the plain build's), RTF's default page
// (12240 wide with 1800 margins), the narrowest a reader will lay it on.
int RtfTextWidth(bool pageSetup, TMeasureSystem measure);

// The smallest font the table is set in to fit the page.
inline constexpr int kRtfMinFontSize = 7;

struct TRtfLayout {
    std::vector<int> Widths; // twips, one per view column
    int FontSize = 9;        // points, of the whole table
};

// Column widths: the screen widths, each widened to what its longest
// unbreakable piece of text needs (a figure whole, a word of the title, a
// part of a name between "." and "_", a word of prose; a text column at most
// a third of the page). When that is wider than the text area, what each
// column has beyond its need shrinks in proportion so that the table ends
// exactly at the text width (titles wrap at their spaces, on two lines or
// more). When even the needs do not fit, the font shrinks a point at a time
// down to kRtfMinFontSize; past that the figures keep their width and the
// text columns share the rest.
TRtfLayout RtfLayout(const TExportView& view, int textWidth);

// RtfLayout's widths.
std::vector<int> RtfColumnWidths(const TExportView& view, int textWidth);

} // namespace morvane
