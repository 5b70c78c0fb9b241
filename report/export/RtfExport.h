#pragma once
// The RTF rendering of the result tree: one table, the tree column indented
// with tabs. The document is 7-bit ASCII: every text character is written as
// a Unicode escape, so no name can break its structure.
#include <string>
#include <string_view>

#include "ExportView.h"

namespace morvane {

// The user's locale measures in metric units (A4 paper) or US units (letter).
enum class TMeasureSystem { Metric, US };

// text as RTF: each UTF-16 code unit as \uN\'3f with N signed 16-bit, a line
// feed as {\par}, carriage returns dropped.
std::string RtfEscape(std::string_view text);

// The document written as "Export.RTF" and put on the clipboard as RTF.
std::string RenderRtf(const TExportView& view, TMeasureSystem measure = TMeasureSystem::Metric);

} // namespace morvane
