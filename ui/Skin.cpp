/*
 * Gives the whole application one look in three layers: the Fusion style, a palette over it and a
 * short style sheet for the parts a palette cannot shape. It works on the application object, so
 * widgets take the look from there.
 */
#include "ui/Skin.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace morvane {

void ApplySkin(QApplication& app) {
    // The factory returns null for a style it does not know; the current style then stays. The
    // application takes ownership of the new one.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QPalette p;
    const QColor window(243, 245, 249), text(31, 35, 40), highlight(56, 117, 215);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(237, 241, 254));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(236, 239, 244));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    // Setting a role without a group fills all groups, so these exceptions must follow the general
    // colours. The pale inactive highlight needs dark text instead of white.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(197, 214, 240));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(96, 104, 116));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(160, 166, 176));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(160, 166, 176));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(160, 166, 176));
    app.setPalette(p);
    // Column titles one step smaller than the cells, so they fit the fixed
    // column widths in most fonts.
    const qreal size = QApplication::font().pointSizeF();
    // A 10 point font gives 9 point titles, and 7.5 stops at the floor of 7. A font sized in
    // pixels reports -1, and the rule is left out.
    const QString headerFont =
        size > 0 ? QStringLiteral("QHeaderView { font-size: %1pt; }").arg(std::max<qreal>(7.0, size - 1.0)) : QString();
    app.setStyleSheet(
        QStringLiteral("QMenuBar { background: #e9edf3; border-bottom: 1px solid #d3d9e3; padding: 1px 2px; }"
                       "QMenuBar::item { padding: 4px 10px; background: transparent; border-radius: 3px; }"
                       "QMenuBar::item:selected { background: #d6e2f5; }"
                       "QStatusBar { background: #e9edf3; border-top: 1px solid #d3d9e3; }"
                       "QStatusBar::item { border: none; }"
                       "#infoPanel { background: #e9edf3; border-top: 1px solid #d3d9e3; }") +
        headerFont);
}

} // namespace morvane
