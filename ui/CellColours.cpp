#include "ui/CellColours.h"

#include "analysis/Rows.h"

namespace morvane {

QColor CellBackground(const TRowRecord& row, int position, int column) {
    // Only the four size columns warn of a size close to the old 32-bit limit.
    if (column >= colTotal && column <= colBlob && ColumnValue(row, column) > kNearLimit) return kNearLimitRed;
    if (row.IsGroup) return kGroupYellow;
    return position % 2 != 0 ? kRowWhite : kRowPaleBlue;
}

} // namespace morvane
