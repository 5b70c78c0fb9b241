#pragma once
// The file's parts under the tree: a compact grid of "part — bytes — share"
// cells, the parts that hold nothing left out, and the platform's and the
// configuration's tables on disk on the last line; the whole breakdown as
// report text in its tooltip. A view of the analysis's breakdown only.
#include <QLabel>

namespace morvane {

struct TFileBreakdown;

class TBreakdownPanel final : public QLabel {
    Q_OBJECT
public:
    explicit TBreakdownPanel(QWidget* parent = nullptr);
    // None clears the panel.
    void ShowBreakdown(const TFileBreakdown* breakdown, bool separate);
};

// The panel's rich text, for tests and screenshots.
QString BreakdownHtml(const TFileBreakdown& breakdown, bool separate);

} // namespace morvane
