/*
 * Draws a treemap as an SVG document and hands it to the caller's callback through a piece buffer.
 * Layout runs first and stores its rectangles in the caller's map, since everything drawn reads
 * them. SVG paints in document order, so the writer puts out the table rectangles, then the
 * frames, and collects the labels in a separate string that follows both. The legend is prepared
 * early for its height but written at the end.
 */
#include "render/treemap/TreemapSvg.h"

#include <cmath>
#include <cstdio>

#include "render/treemap/KindColours.h"
#include "render/PieceText.h"
#include "render/treemap/TreemapText.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {

constexpr double kLabelPx = 11;
constexpr double kKindPx = 12;
constexpr double kLegendRow = 22;
constexpr double kMargin = 12;

// Matches the two decimals that are printed. Edges at 10.004 and 20.006 become 10 and 20.01, a
// width of 10.01, and the neighbour starts at the same 20.01.
double Round2(double v) { return std::round(v * 100) / 100; }

// Coordinates with two decimals, trailing zeros dropped.
std::string N(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    // 12.50 becomes "12.5" and 12.00 becomes "12"; a tiny negative such as -0.001 prints as
    // "-0.00", shrinks to "-0" and ends as "0".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

// A closed path in absolute coordinates, so several boxes can be joined into one path, as Frames
// does.
std::string Box(const TRect& r) {
    return "M" + N(r.X) + " " + N(r.Y) + "H" + N(r.Right()) + "V" + N(r.Bottom()) + "H" + N(r.X) + "Z";
}

// y is the baseline, not the top. Only text is escaped: fill and extra go in as they are and must
// already be valid attribute text.
std::string Text(double x, double y, double px, const std::string& fill, std::string_view text,
                 std::string_view extra = {}) {
    std::string s = "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" font-size=\"" + N(px) + "\" fill=\"" + fill + "\"";
    if (!extra.empty()) {
        s += ' ';
        s += extra;
    }
    s += ">" + XmlEscape(text) + "</text>\n";
    return s;
}

// Holds references to the map and the options, so both must outlive the writer, and the map must
// be laid out before any method is called.
struct TSvgWriter {
    TTreemap& Map;
    const TSvgOptions& O;
    TPieceText Out;
    std::string Labels; // drawn after the frames, over everything

    TRgb FillOf(const TTreemapNode& table, std::size_t objectIndex, std::size_t tableIndex) const {
        // Needs the index set by BuildTreemap, as the default -1 would read outside Kinds. The
        // legend asks for the same name and index, so its squares match the base colours.
        const TRgb base = KindColour(Map.Kinds[static_cast<std::size_t>(table.Kind)], table.Kind);
        // Every second table is one step lighter than its object: the object at index 1 has step
        // 2, so its tables alternate between 2 and 3.
        return ShadeOf(base, ShadeStep(objectIndex) + (tableIndex % 2 ? 1 : 0));
    }

    void TableLabel(const TTreemapNode& t, TRgb fill, double topSkip) {
        const TRect& r = t.Rect;
        // Three pixels are kept free on each side, and topSkip is the height lost to the kind's
        // plate.
        const double w = r.W - 6, h = r.H - topSkip;
        if (w < 14 || h < kLabelPx + 5) return;
        const std::string name = FitText(t.Label, w, kLabelPx);
        if (name.empty()) return;
        const std::string colour = HexColour(TextColourOn(fill));
        const double y = r.Y + topSkip + kLabelPx + 2;
        Labels += Text(r.X + 3, y, kLabelPx, colour, name);
        // Two lines need 30 pixels: the baselines lie 13 and 26 below the start, which leaves room
        // under the second.
        if (h >= 2 * kLabelPx + 8) {
            const std::string size = ShortSize(t.Size);
            if (EstimateTextWidth(size, kLabelPx) <= w)
                Labels += Text(r.X + 3, y + kLabelPx + 2, kLabelPx, colour, size, "fill-opacity=\"0.8\"");
        }
    }

    // The kind's name on a dark plate at its top-left corner; the plate, or
    // an empty one when the kind is too small for it.
    TRect KindLabel(const TTreemapNode& k) {
        const std::string text = k.Name + "  " + ShortSize(k.Size);
        const double w = 1.2 * EstimateTextWidth(text, kKindPx) + 10, h = kKindPx + 8; // bold runs wider
        // The plate is 20 high, so a kind shorter than 60 goes without one and its tables keep the
        // space.
        if (k.Rect.W < w + 4 || k.Rect.H < 3 * h) return {};
        const TRect plate{k.Rect.X + 1, k.Rect.Y + 1, w, h};
        Labels += "<path d=\"" + Box(plate) + "\" fill=\"#000\" fill-opacity=\"0.55\"/>\n";
        Labels += Text(k.Rect.X + 6, k.Rect.Y + kKindPx + 4, kKindPx, "#FFFFFF", text, "font-weight=\"bold\"");
        return plate;
    }

    void Tables(const TTreemapNode& k) {
        // Called before the tables for two reasons: their labels need to know where the plate is,
        // and the plate must come earlier in Labels to be painted beneath them.
        const TRect plate = KindLabel(k);
        Out += "<g>\n";
        for (std::size_t oi = 0; oi < k.Children.size(); ++oi) {
            const TTreemapNode& o = k.Children[oi];
            for (std::size_t ti = 0; ti < o.Children.size(); ++ti) {
                const TTreemapNode& t = o.Children[ti];
                if (t.Rect.Empty()) continue;
                const TRgb fill = FillOf(t, oi, ti);
                // Edges rounded, not widths: neighbours share an edge exactly.
                const double x = Round2(t.Rect.X), y = Round2(t.Rect.Y);
                Out += "<rect class=\"t\" x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" +
                       N(Round2(t.Rect.Right()) - x) + "\" height=\"" + N(Round2(t.Rect.Bottom()) - y) + "\" fill=\"" +
                       HexColour(fill) + "\"><title>" + XmlEscape(TreemapTableTip(t, Map, O.FileSize, O.Separate)) +
                       "</title></rect>\n";
                // A label whose line the plate covers goes below the plate.
                const bool covered = !plate.Empty() && t.Rect.X < plate.Right() && plate.X < t.Rect.Right() &&
                                     t.Rect.Y < plate.Bottom() && plate.Y < t.Rect.Y + kLabelPx + 5;
                // For a table at the kind's top edge the plate ends 21 pixels down, so its label
                // starts 22 down.
                TableLabel(t, fill, covered ? plate.Bottom() - t.Rect.Y + 1 : 0);
                Out.Spill();
            }
        }
        Out += "</g>\n";
    }

    void Frames() {
        // Objects with more than one table get a thin frame, kinds a wider
        // one; both drawn over the rectangles' edges.
        std::string objects, kinds;
        for (const TTreemapNode& k : Map.Root.Children) {
            if (k.Rect.Empty()) continue;
            kinds += Box(k.Rect);
            for (const TTreemapNode& o : k.Children)
                if (o.Children.size() > 1 && !o.Rect.Empty()) objects += Box(o.Rect);
        }
        // Objects go first, so the wider kind frame covers theirs where the edges coincide. A
        // single table fills its object, and a frame there would only repeat its outline.
        if (!objects.empty())
            Out += "<path d=\"" + objects + "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"1.2\"/>\n";
        if (!kinds.empty()) Out += "<path d=\"" + kinds + "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"3\"/>\n";
    }

    // The legend into out; its height.
    double Legend(double top, std::string& out) {
        double x = kMargin, y = top + 8;
        for (std::size_t i = 0; i < Map.Root.Children.size(); ++i) {
            const TTreemapNode& k = Map.Root.Children[i];
            const std::string text =
                k.Name + " " + ShortSize(k.Size) + " (" + SharePercent(k.Size, Map.Root.Size) + ")";
            // A 14-pixel square, 6 to the text, which therefore starts at x + 20, and 18 before
            // the next entry.
            const double w = 14 + 6 + EstimateTextWidth(text, kLabelPx) + 18;
            // An entry too wide for any row stays at the start of its row; without the second test
            // it would leave an empty row above it.
            if (x + w > O.Width - kMargin && x > kMargin) {
                x = kMargin;
                y += kLegendRow;
            }
            out += "<path d=\"" + Box({x, y + 3, 14, 14}) + "\" fill=\"" +
                   HexColour(KindColour(k.Name, static_cast<int>(i))) + "\"/>\n";
            out += Text(x + 20, y + 14, kLabelPx, "#303030", text);
            x += w;
        }
        // One row takes 8 + 22 + 4 = 34 pixels and each further row adds 22; without kinds the
        // legend takes no height.
        return Map.Root.Children.empty() ? 0 : y + kLegendRow - top + 4;
    }
};

} // namespace

// The head needs the picture's height, and so the legend's: the legend is
// laid out first and written last, the rest goes out as it is made.
void WriteTreemapSvg(TTreemap& map, const TSvgOptions& o, const TPutPiece& put) {
    const TRect area{0, kSvgHeaderHeight, o.Width, o.MapHeight};
    LayoutTreemap(map.Root, area);

    TSvgWriter w{map, o, TPieceText(&put), {}};
    std::string legendText;
    const double legend = w.Legend(area.Bottom(), legendText);
    const double height = area.Bottom() + legend + 4;

    std::string s;
    if (o.Standalone) s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(o.Width) + "\" height=\"" + N(height) +
         "\" viewBox=\"0 0 " + N(o.Width) + " " + N(height) +
         "\" font-family=\"'Segoe UI', 'DejaVu Sans', Arial, sans-serif\">\n";
    s += "<title>" + XmlEscape("Карта размеров: " + o.FileName) + "</title>\n";
    // Text ignores the pointer, so hovering over a label still reaches the rectangle beneath and
    // shows its title as a tooltip.
    s += "<style>.t{stroke:#FFFFFF;stroke-width:0.5}text{pointer-events:none}</style>\n";
    s += "<path d=\"" + Box({0, 0, o.Width, height}) + "\" fill=\"#FAFAFA\"/>\n";
    s += Text(kMargin, 22, 15, "#202020", o.FileName, "font-weight=\"bold\"");
    std::string sub = TreemapCaption(map);
    if (!o.Date.empty()) sub = o.Date + " · " + sub;
    s += Text(kMargin, 42, 12, "#505050", sub);
    w.Out += s;

    // An empty map has no kinds, so the legend is empty as well, and a grey area with an
    // explanation stands in for the picture.
    if (map.Empty()) {
        w.Out += "<path d=\"" + Box(area) + "\" fill=\"#EEEEEE\"/>\n";
        w.Out +=
            Text(o.Width / 2, area.Y + o.MapHeight / 2, 15, "#606060", TreemapEmptyText(map), "text-anchor=\"middle\"");
    } else {
        for (const TTreemapNode& k : map.Root.Children) w.Tables(k);
        w.Frames();
        // Written after the frames, so that no frame line crosses a label.
        w.Out += w.Labels;
    }
    w.Out += legendText;
    w.Out += "</svg>\n";
    w.Out.Flush();
}

// Collects the pieces in order into one string, so the whole document is held in memory. The map
// is not const because the layout writes its rectangles into it.
std::string RenderTreemapSvg(TTreemap& map, const TSvgOptions& o) {
    std::string text;
    WriteTreemapSvg(map, o, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace morvane
