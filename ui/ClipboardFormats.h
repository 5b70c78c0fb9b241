#pragma once
// The formats copied rows go to the clipboard in: plain (Unicode) text with
// tab separators, CSV with the locale's list separator, HTML and RTF as the
// exports render them. In every format the tree column takes as many cells
// as the tree is deep, so a spreadsheet pastes top-level names in one column
// and child names in the next.
#include <QMimeData>
#include <memory>
#include <string_view>

#include "render/ExportView.h"
#include "render/RtfExport.h"

namespace morvane {

inline constexpr char kMimeCsv[] = "text/csv";
inline constexpr char kMimeRtf[] = "application/rtf";
inline constexpr char kMimeRtfText[] = "text/rtf";

std::unique_ptr<QMimeData> RowsMimeData(const TExportView& view, std::string_view csvSeparator, TMeasureSystem measure);

} // namespace morvane
