#pragma once
// The file-level summary the exports end with, taken from the free-space
// accounting of the analysis: the file's size, its free pages, the free space
// inside tables and what did not check out.
#include <vector>

#include "render/ExportView.h"
#include "analysis/space/FileBreakdown.h"
#include "analysis/space/SpaceReport.h"

namespace morvane {

// Lines in the order the text report gives them; pages nobody claims and
// pages claimed twice only when there are any, then one line per problem.
std::vector<TSummaryLine> SpaceSummary(const TSpaceReport& report);

// The breakdown as summary sections: "Состав файла" with the parts and their
// total (the file's size when the parts add up), then "На диске" with the
// pages of configuration and platform tables, then the breakdown's notes.
std::vector<TSummaryLine> BreakdownSummary(const TFileBreakdown& breakdown);

// What an export ends with: the lines above (when the run had the
// deleted-record scan), then the parts of the file with their bytes and
// shares, the split between configuration and platform tables and the
// breakdown's notes. Either may be missing.
std::vector<TSummaryLine> FileSummary(const TSpaceReport* report, const TFileBreakdown* breakdown);

} // namespace morvane
