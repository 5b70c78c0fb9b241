#pragma once
// The treemap as an SVG picture that browsers show as it is: a header with
// the file name, the date and the caption, one <rect> per table (with a
// <title> tooltip naming the table and its object), labels where they fit,
// kind frames drawn over the rectangles and a legend of the kinds. Every
// other shape is a <path>, so the rectangles are the tables and nothing else.
#include <cstdint>
#include <string>
#include <string_view>

#include "render/MarkupEscape.h"
#include "render/PieceText.h"
#include "render/treemap/Treemap.h"

namespace morvane {

struct TSvgOptions {
    double Width = 1200;    // the whole picture
    double MapHeight = 720; // the treemap itself, under the header
    std::string FileName;   // the database file, in the header
    std::string Date;       // when the picture was made, in the header
    uint64_t FileSize = 0;  // for the share of the file in the tooltips; 0: not shown
    bool Separate = true;   // thousands separated in the tooltips
    // A file of its own (with the XML declaration), or a fragment placed
    // inside an HTML page.
    bool Standalone = true;
};

// Height of the header band above the treemap.
inline constexpr double kSvgHeaderHeight = 56;

// Lays map out on the picture's treemap area and renders it.
std::string RenderTreemapSvg(TTreemap& map, const TSvgOptions& options);
// The same picture handed to put in pieces of about 64 KB.
void WriteTreemapSvg(TTreemap& map, const TSvgOptions& options, const TPutPiece& put);

} // namespace morvane
