/*
 * Renders a file's composition as an HTML table in a label that refits it to its own width.
 * ShowBreakdown stores the pointer and number format, then Reflow tries layouts from the widest
 * down; every resize runs Reflow again on the stored pointer. The breakdown is not copied, so it
 * must stay alive until another call replaces it or passes null.
 */
#include "ui/BreakdownPanel.h"

#include <QTextDocument>

#include "analysis/space/FileBreakdown.h"
#include "analysis/FormatNumber.h"
#include "render/space/SpaceText.h"

namespace morvane {

namespace {
constexpr int kPerLine = 3; // parts side by side, at most

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

// Emits three table cells; the colspan of 9 in BreakdownHtml is these three times kPerLine, so
// they change together.
QString Cell(const std::string& name, uint64_t bytes, uint64_t whole, bool separate) {
    return QStringLiteral("<td style=\"padding-right:6px\">") + Escaped(name) +
           QStringLiteral(":</td><td align=\"right\" style=\"padding-right:4px\"><b>") +
           Escaped(FormatNumber(bytes, separate)) + QStringLiteral("</b></td><td style=\"padding-right:18px\">") +
           Escaped(FormatShare(bytes, whole)) + QStringLiteral("</td>");
}
} // namespace

QString BreakdownHtml(const TFileBreakdown& b, bool separate, int perLine) {
    perLine = std::clamp(perLine, 1, kPerLine);
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td colspan=\"9\"><b>") +
                   Escaped("Состав файла: " + FormatNumber(b.FileBytes, separate) + " байт") +
                   QStringLiteral("</b></td></tr>");
    int n = 0;
    for (const auto& p : b.Parts) {
        if (p.Bytes == 0) continue;
        // n counts only nonzero parts: with perLine 2 and three of them, rows open at n = 0 and n
        // = 2, and the last is closed after the loop.
        if (n % perLine == 0) html += n ? QStringLiteral("</tr><tr>") : QStringLiteral("<tr>");
        html += Cell(p.Name, p.Bytes, b.FileBytes, separate);
        ++n;
    }
    if (n) html += QStringLiteral("</tr>");
    html += QStringLiteral("<tr>") +
            Cell("На диске: таблицы конфигурации", b.ConfigurationDiskBytes, b.FileBytes, separate) +
            Cell("таблицы платформы", b.PlatformDiskBytes, b.FileBytes, separate) + QStringLiteral("</tr>");
    for (const auto& note : b.Notes)
        html += QStringLiteral("<tr><td colspan=\"9\" style=\"color:#b00000\">") + Escaped(note) +
                QStringLiteral("</td></tr>");
    return html + QStringLiteral("</table>");
}

TBreakdownPanel::TBreakdownPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("breakdownPanel"));
    setContentsMargins(6, 2, 6, 4);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    hide();
}

void TBreakdownPanel::ShowBreakdown(const TFileBreakdown* b, bool separate) {
    breakdown_ = b;
    separate_ = separate;
    if (!b) {
        clear();
        setToolTip({});
        return;
    }
    perLine_ = kPerLine;
    Reflow();
    setToolTip(QStringLiteral("<pre>") + Escaped(BreakdownText(*b, separate)) + QStringLiteral("</pre>"));
}

// The fixed 200 lets a layout make the panel narrower than its current text, so Reflow can drop to
// fewer parts per line.
QSize TBreakdownPanel::minimumSizeHint() const { return {200, QLabel::minimumSizeHint().height()}; }

void TBreakdownPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Reflow();
}

void TBreakdownPanel::Reflow() {
    if (!breakdown_) return;
    // As many parts to a line as the width takes.
    const int room = contentsRect().width();
    // If 3 and 2 are both too wide, the loop ends at n = 1, which is taken unmeasured.
    int n = kPerLine;
    for (; n > 1; --n) {
        QTextDocument doc;
        doc.setDefaultFont(font());
        doc.setDocumentMargin(0);
        doc.setHtml(BreakdownHtml(*breakdown_, separate_, n));
        if (doc.idealWidth() <= room) break;
    }
    const QString html = BreakdownHtml(*breakdown_, separate_, n);
    perLine_ = n;
    // Skipping equal text avoids a needless relayout on resizes that keep the same arrangement.
    if (text() != html) setText(html);
}

} // namespace morvane
