/*
 * Renders one view of rows in several formats into one mime object, from which the pasting program
 * picks the one it handles best.
 */
#include "ui/ClipboardFormats.h"

#include "render/HtmlExport.h"
#include "render/TextExport.h"

namespace morvane {

namespace {
// The length is passed along, so a zero byte in the text would not cut the data short.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }
} // namespace

std::unique_ptr<QMimeData> RowsMimeData(const TExportView& view, std::string_view csvSeparator,
                                        TMeasureSystem measure) {
    auto mime = std::make_unique<QMimeData>();
    mime->setText(QString::fromStdString(RenderPlainText(view)));
    mime->setHtml(QString::fromStdString(RenderHtmlTable(view)));
    mime->setData(QString::fromLatin1(kMimeCsv), Bytes(RenderCsv(view, csvSeparator)));
    // Rendered once and stored under two type names, as programs differ in which they look for.
    const QByteArray rtf = Bytes(RenderRtf(view, measure));
    mime->setData(QString::fromLatin1(kMimeRtf), rtf);
    mime->setData(QString::fromLatin1(kMimeRtfText), rtf);
    return mime;
}

} // namespace morvane
