#pragma once
// The main menu bar. An item of the bar that is a switch ("Карта 1СD") shows
// its checked state as a sunken, tinted item, which the platform's bar does
// not draw on its own.
#include <QMenuBar>

namespace morvane {

class TMenuBar final : public QMenuBar {
    Q_OBJECT
public:
    explicit TMenuBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;
};

} // namespace morvane
