/*
 * A framed bar with a text and a retry button that starts hidden. ShowNotice sets the text and
 * derives the visibility from it, so the two cannot disagree; a click on the button goes out as
 * the Retry signal, and the bar itself stays up until ShowNotice gets an empty text.
 */
#include "ChangeNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace morvane {

TChangeNotice::TChangeNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlChangeNotice"));
    setFrameShape(QFrame::StyledPanel);
    // A warm background, as a warning should look, whatever the style.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF3, 0xCD));
    p.setColor(QPalette::WindowText, QColor(0x5C, 0x45, 0x00));
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    lblText_ = new QLabel(this);
    lblText_->setObjectName(QStringLiteral("lblChangeNotice"));
    lblText_->setWordWrap(true);
    lblText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(lblText_, 1);
    btnRetry_ = new QPushButton(QStringLiteral("Повторить"), this);
    btnRetry_->setObjectName(QStringLiteral("btnRetry"));
    row->addWidget(btnRetry_, 0, Qt::AlignVCenter);
    // Signal joined to signal: the owner decides what a retry does.
    connect(btnRetry_, &QPushButton::clicked, this, &TChangeNotice::Retry);
    hide();
}

void TChangeNotice::ShowNotice(const QString& text) {
    lblText_->setText(text);
    setVisible(!text.isEmpty());
}

} // namespace morvane
