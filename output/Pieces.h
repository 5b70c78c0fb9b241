#pragma once
// A text made piece by piece (a report written as it is produced): produce
// calls put with each piece in order, and each goes on at once, so the whole
// text is never held. What put or produce throws passes on.
#include <functional>
#include <string_view>

namespace morvane {

using TPutPiece = std::function<void(std::string_view piece)>;
using TProducePieces = std::function<void(const TPutPiece& put)>;

} // namespace morvane
