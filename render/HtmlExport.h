#pragma once
// The HTML rendering of the result tree: a table whose first column carries
// the tree through indentation cells and column spans. UTF-8, CR LF.
#include <string>
#include <string_view>

#include "render/ExportView.h"
#include "render/MarkupEscape.h"
#include "render/PieceText.h"

namespace morvane {

// The table with its style sheet: what the clipboard's HTML format holds and
// what the page's body holds. The last line has no line end.
std::string RenderHtmlTable(const TExportView& view);

// A document title of at most 70 characters, escaped (longer ones are cut
// short in tabs and lists, and validators flag them).
std::string HtmlPageTitle(std::string_view text);

// The whole page written as "Export.html" (HTML5, UTF-8, CR LF): titled with
// the database's file name; its full path, the picture (when the view has one),
// the table and the file-level summary in the body.
std::string RenderHtml(const TExportView& view);
// The same page handed to put in pieces of about 64 KB.
void WriteHtml(const TExportView& view, const TPutPiece& put);

} // namespace morvane
