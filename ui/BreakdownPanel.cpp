#include "BreakdownPanel.h"

#include "FileBreakdown.h"
#include "FormatNumber.h"
#include "SpaceText.h"

namespace morvane {

namespace {
constexpr int kPerLine = 3; // parts side by side

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

QString Cell(const std::string& name, uint64_t bytes, uint64_t whole, bool separate) {
    return QStringLiteral("<td style=\"padding-right:6px\">") + Escaped(name) +
           QStringLiteral(":</td><td align=\"right\" style=\"padding-right:4px\"><b>") +
           Escaped(FormatNumber(bytes, separate)) + QStringLiteral("</b></td><td style=\"padding-right:18px\">") +
           Escaped(FormatShare(bytes, whole)) + QStringLiteral("</td>");
}
} // namespace

QString BreakdownHtml(const TFileBreakdown& b, bool separate) {
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td colspan=\"9\"><b>") +
                   Escaped("Состав файла: " + FormatNumber(b.FileBytes, separate) + " байт") +
                   QStringLiteral("</b></td></tr>");
    int n = 0;
    for (const auto& p : b.Parts) {
        if (p.Bytes == 0) continue;
        if (n % kPerLine == 0) html += n ? QStringLiteral("</tr><tr>") : QStringLiteral("<tr>");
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
    setObjectName(QStringLiteral("pnlBreakdown"));
    setContentsMargins(6, 2, 6, 4);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    hide();
}

void TBreakdownPanel::ShowBreakdown(const TFileBreakdown* b, bool separate) {
    if (!b) {
        clear();
        setToolTip({});
        return;
    }
    setText(BreakdownHtml(*b, separate));
    setToolTip(QStringLiteral("<pre>") + Escaped(BreakdownText(*b, separate)) + QStringLiteral("</pre>"));
}

} // namespace morvane
