/*
 * Lets the platform's bar paint itself, then lays a translucent tint and a frame over each visible
 * checked item. Checkable items are connected as they are added, so a toggle repaints the bar and
 * this pass runs again.
 */
#include "ui/MenuBar.h"

#include <QActionEvent>
#include <QPainter>

namespace morvane {

TMenuBar::TMenuBar(QWidget* parent) : QMenuBar(parent) {}

void TMenuBar::actionEvent(QActionEvent* event) {
    QMenuBar::actionEvent(event);
    // A switch repaints the bar when it flips.
    if (event->type() == QEvent::ActionAdded && event->action()->isCheckable())
        connect(event->action(), &QAction::toggled, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
}

void TMenuBar::paintEvent(QPaintEvent* event) {
    QMenuBar::paintEvent(event);
    QPainter p(this);
    for (QAction* a : actions()) {
        if (!a->isCheckable() || !a->isChecked() || !a->isVisible()) continue;
        const QRect r = actionGeometry(a).adjusted(1, 2, -2, -3);
        QColor tint = palette().color(QPalette::Highlight);
        // 48 of 255, so the item's text, already painted beneath, shows through.
        tint.setAlpha(48);
        p.fillRect(r, tint);
        p.setPen(palette().color(QPalette::Highlight));
        p.drawRect(r);
    }
}

} // namespace morvane
