#pragma once
// The file's parts under the tree: a compact grid of "part — bytes — share"
// cells, the parts that hold nothing left out, and the platform's and the
// configuration's tables on disk on the last line; the whole breakdown as
// report text in its tooltip. A view of the analysis's breakdown only.
#include <QLabel>

namespace morvane {

struct TFileBreakdown;

// The parts go three to a line, or fewer when the panel is narrower than
// that: it never makes the window wider.
class TBreakdownPanel final : public QLabel {
    Q_OBJECT
public:
    explicit TBreakdownPanel(QWidget* parent = nullptr);
    // None clears the panel. The breakdown must outlive its showing.
    void ShowBreakdown(const TFileBreakdown* breakdown, bool separate);
    // Parts side by side now.
    int PartsPerLine() const { return perLine_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Reflow();

    const TFileBreakdown* breakdown_ = nullptr;
    bool separate_ = true;
    int perLine_ = 3;
};

// The panel's rich text, for tests and screenshots.
QString BreakdownHtml(const TFileBreakdown& breakdown, bool separate, int perLine = 3);

} // namespace morvane
