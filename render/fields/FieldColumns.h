#pragma once
// Columns of the fields table and of the largest-records table, shared by
// the text output, the exports and the desktop pane: titles, alignment, the
// number behind a numeric cell (for sorting) and the cell text.
#include <cstdint>
#include <string>

#include "analysis/fields/FieldReport.h"

namespace morvane {

enum TFieldColumn : int {
    fcName = 0,
    fcAttribute,
    fcType,
    fcLength,
    fcSize,
    fcRecordBytes,
    fcBlobs,
    fcBlobBytes,
    fcBlobDisk,
    fcDamaged,
    fcShare,
    FieldColumnCount
};

enum TTopColumn : int { tcSlot = 0, tcBlobBytes, tcPresentation, TopColumnCount };

struct TFieldColumnInfo {
    const char* Title;
    bool Number; // right-aligned, sorted by value
    int Width;   // pixels, for the exports and the pane
};

const TFieldColumnInfo& FieldColumnInfo(int column);
const TFieldColumnInfo& TopColumnInfo(int column);

// The value a numeric column sorts by (the share in millionths of a percent).
uint64_t FieldColumnValue(const TFieldRow& row, int column);
std::string FieldCellText(const TFieldRow& row, int column, bool separate);

uint64_t TopColumnValue(const TTopRecord& row, int column);
std::string TopCellText(const TTopRecord& row, int column, bool separate);

} // namespace morvane
