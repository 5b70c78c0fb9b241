#pragma once
// Texts of the treemap: short sizes for labels, shares, tooltips, the
// caption, and how much of a label fits a rectangle.
#include <cstdint>
#include <string>
#include <string_view>

#include "render/treemap/Treemap.h"

namespace morvane {

// 1024-based, one decimal below ten: "0 Б", "999 Б", "1,5 КБ", "12 МБ", "3,2 ГБ".
std::string ShortSize(uint64_t bytes);
// part of whole in percent with one decimal: "12,5 %"; "0 %" for an empty whole.
std::string SharePercent(uint64_t part, uint64_t whole);

// The tooltip of a table: object, table, the three sizes in bytes, its shares
// of the file (when fileSize is known: "% файла", its "На диске" as in the
// tree, and "доля «Всего»" or of the measure shown) and of the picture. Lines
// end with "\n" except the last.
std::string TreemapTableTip(const TTreemapNode& table, const TTreemap& map, uint64_t fileSize, bool separate);
// Tip of a kind or an object: its name, size, share and table count.
std::string TreemapGroupTip(const TTreemapNode& group, const TTreemap& map, uint64_t fileSize, bool separate);

// What the picture shows and leaves out: "Всего: 14 МБ, 58 таблиц", then
// ", без 3 таблиц с ошибками" and ", 5 пустых не показаны" when there are any.
std::string TreemapCaption(const TTreemap& map);
// The text an empty picture shows in its middle.
std::string TreemapEmptyText(const TTreemap& map);

// Rough width of text in a sans-serif font of the given pixel size; errs on
// the wide side so that an estimated fit fits.
double EstimateTextWidth(std::string_view text, double fontPx);
// text, or its start with "…", to fit width; empty when not even two
// characters would.
std::string FitText(std::string_view text, double width, double fontPx);

} // namespace morvane
