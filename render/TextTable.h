#pragma once
// The result tree as an aligned text table for a terminal: a header line, a
// rule, one line per row; rows below a group row are indented under it.
#include <string>

#include "render/ExportView.h"
#include "render/PieceText.h"

namespace morvane {

// Lines end with "\n"; no line has trailing spaces.
std::string RenderTextTable(const TExportView& view);
// The same text handed to put in pieces of about 64 KB.
void WriteTextTable(const TExportView& view, const TPutPiece& put);

} // namespace morvane
