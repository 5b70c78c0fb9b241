#pragma once
// The file-level summary the exports end with, taken from the free-space
// accounting of the analysis: the file's size, its free pages, the free space
// inside tables and what did not check out.
#include <vector>

#include "ExportView.h"
#include "SpaceReport.h"

namespace morvane {

// Lines in the order the text report gives them; pages nobody claims and
// pages claimed twice only when there are any, then one line per problem.
std::vector<TSummaryLine> SpaceSummary(const TSpaceReport& report);

} // namespace morvane
