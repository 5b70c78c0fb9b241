#pragma once
// Page geometry of the RTF document: how wide its table may be and how wide
// each column is. Word processors do not shrink a table to the page: a table
// wider than the text area runs off the paper, so the widths are fitted here.
#include <vector>

#include "ExportView.h"

namespace morvane {

// The user's locale measures in metric units (A4 paper) or US units (letter).
enum class TMeasureSystem { Metric, US };

// Twips per level of the tree column: child names are indented by it.
inline constexpr int kRtfIndent = 200;
// Cell padding on each side (\trgaph), twips.
inline constexpr int kRtfGap = 70;

// Width of the text area in twips: the landscape page less its margins, or,
// for a document without page setup (the plain build's), RTF's default page
// (12240 wide with 1800 margins), the narrowest a reader will lay it on.
int RtfTextWidth(bool pageSetup, TMeasureSystem measure);

// Column widths in twips, one per view column. The screen widths when they
// fit; otherwise scaled down to exactly the text width, each column keeping
// what its longest unbreakable piece of text needs (a figure, a word of the
// title, a part of a name between "." and "_") as long as the page allows.
std::vector<int> RtfColumnWidths(const TExportView& view, int textWidth);

} // namespace morvane
