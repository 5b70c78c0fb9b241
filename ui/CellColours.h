#pragma once
// Cell backgrounds of the result tree: near-limit sizes red, group rows
// yellow, other rows striped by their position among their siblings.
#include <QColor>
#include <cstdint>

namespace morvane {

struct TRowRecord;

inline constexpr uint64_t kNearLimit = 4'000'000'000ULL;

inline const QColor kNearLimitRed{255, 196, 196};
inline const QColor kGroupYellow{255, 255, 217};
inline const QColor kRowWhite{255, 255, 255};
inline const QColor kRowPaleBlue{237, 241, 254};

// The background of one cell; position is the row's place among its
// siblings, counted from 0.
QColor CellBackground(const TRowRecord& row, int position, int column);

} // namespace morvane
