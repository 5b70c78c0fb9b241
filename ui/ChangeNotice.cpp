/*
 * A framed bar with one text and one button. It is built hidden, and ShowNotice both sets the text
 * and decides from it whether the bar shows. A click on the button is passed on as Retry and does
 * nothing else, so the bar stays up until ShowNotice is called with an empty text.
 */
#include "ui/ChangeNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace morvane {

TChangeNotice::TChangeNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("changeNotice"));
    setFrameShape(QFrame::StyledPanel);
    // A warm background, as a warning should look, whatever the style.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF3, 0xCD));
    p.setColor(QPalette::WindowText, QColor(0x5C, 0x45, 0x00));
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("changeNoticeText"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    retryButton_ = new QPushButton(QStringLiteral("Повторить"), this);
    retryButton_->setObjectName(QStringLiteral("retryButton"));
    row->addWidget(retryButton_, 0, Qt::AlignVCenter);
    connect(retryButton_, &QPushButton::clicked, this, &TChangeNotice::Retry);
    // A new bar has no text, so it starts as ShowNotice leaves it for an empty one.
    hide();
}

void TChangeNotice::ShowNotice(const QString& text) {
    text_->setText(text);
    setVisible(!text.isEmpty());
}

} // namespace morvane
