#pragma once
// What the picture needs from an analysis run besides its rows.
#include <cstdint>

#include "render/treemap/Treemap.h"

namespace morvane {

class TAnalysis;

// Tables whose reading failed (their description or objects could not be
// read): left out of the picture and counted in its caption.
TFailedTable FailedTablesOf(const TAnalysis& analysis);
// Bytes of the analysed file; 0 without one.
uint64_t AnalysedFileSize(const TAnalysis& analysis);

} // namespace morvane
