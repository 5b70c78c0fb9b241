#pragma once
// The bar above the tree that says the file changed while it was analysed
// (the platform wrote it meanwhile) and offers to analyse it again.
#include <QFrame>

class QLabel;
class QPushButton;

namespace morvane {

class TChangeNotice final : public QFrame {
    Q_OBJECT
public:
    explicit TChangeNotice(QWidget* parent = nullptr);
    // Shows the bar with text, or hides it for an empty one.
    void ShowNotice(const QString& text);
    QPushButton* RetryButton() const { return retryButton_; }

signals:
    void Retry();

private:
    QLabel* text_;
    QPushButton* retryButton_;
};

} // namespace morvane
