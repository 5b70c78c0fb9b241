#pragma once
// Spare width of the tree goes to its text columns: when the shown columns
// are narrower than the view, "Объект 1С" and "Назначение" widen up to what
// their longest text needs (and "Объект 1С" its largest width), and give the
// extra back when the view narrows (a narrow view then scrolls sideways).
// A width the user sets by dragging is the column's own from then on.
#include <QObject>
#include <vector>

namespace morvane {

class TResultTree;

class TColumnFit final : public QObject {
    Q_OBJECT
public:
    // columns: those that take the spare width, in turn; maxWidth of each (0: none).
    TColumnFit(TResultTree& tree, std::vector<int> columns, std::vector<int> maxWidths);
    // Widths set anew (the base widths of the columns kept).
    void Fit();
    // The extra width given to a column now.
    int ExtraOf(int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TResultTree& tree_;
    std::vector<int> columns_;
    std::vector<int> max_;
    std::vector<int> extra_;
    std::vector<int> content_; // widest text of each column, measured once per set of rows
    bool measured_ = false;
    bool fitting_ = false;
};

} // namespace morvane
