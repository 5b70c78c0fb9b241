/*
 * Maps a figure's number to its report key, column titles and optional flag through one constant
 * table.
 */
#include "compare/Figures.h"

namespace morvane::diff {

namespace {
// Rows stand in TFigure order, as the number is the index; a missing last row would still compile,
// with empty texts.
constexpr TFigureInfo kFigures[FigureCount] = {
    {"total", "Всего", "Δ Всего", false},
    {"data_size", "Размер данных", "Δ данных", false},
    {"index_size", "Размер индексов", "Δ индексов", false},
    {"blob_size", "Размер блобов", "Δ блобов", false},
    {"record_count", "Кол-во записей", "Δ записей", false},
    {"deleted_size", "Размер удал-х", "Δ размера удал-х", false},
    {"deleted_count", "Кол-во удал-х", "Δ кол-ва удал-х", false},
    {"disk_bytes", "На диске", "Δ на диске", true},
    {"free_bytes", "Свободно", "Δ свободно", true},
};
} // namespace

// Any other number, such as -1, gives the empty optional entry.
const TFigureInfo& FigureInfo(int figure) {
    static const TFigureInfo none{"", "", "", true};
    return figure >= 0 && figure < FigureCount ? kFigures[figure] : none;
}

} // namespace morvane::diff
