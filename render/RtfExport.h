#pragma once
// The RTF rendering of the result tree: one table, the tree column indented
// with tabs. The document is 7-bit ASCII: every text character is written as
// a Unicode escape, so no name can break its structure.
#include <string>
#include <string_view>

#include "render/ExportView.h"
#include "render/RtfGeometry.h"

namespace morvane {

// text as RTF: each UTF-16 code unit as \uN\'3f with N signed 16-bit, a line
// feed as {\par}, carriage returns dropped.
std::string RtfEscape(std::string_view text);

// The document written as "Export.RTF" and put on the clipboard as RTF: the
// table fitted to the page's text width (RtfGeometry.h), thin cell borders,
// the header row repeated on every page, Russian as the text's language, and
// the file-level summary below the table.
//
// Name cells may wrap only after "." and "_" (a zero-width space there, and
// non-breaking spaces elsewhere); figures never wrap. Rows below a group row
// are indented by a paragraph indent, so a long child name wraps within its
// own cell instead of falling to the line below.
std::string RenderRtf(const TExportView& view, TMeasureSystem measure = TMeasureSystem::Metric);

} // namespace morvane
