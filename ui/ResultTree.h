#pragma once
// The result tree's view: a tree with dotted tree lines and +/- buttons, the
// cell backgrounds of its model also behind the tree lines, horizontal grid
// lines per row and vertical ones over the full height.
#include <QTreeView>

namespace morvane {

class TTreeHeader;

class TResultTree final : public QTreeView {
    Q_OBJECT
public:
    explicit TResultTree(QWidget* parent = nullptr);
    TTreeHeader* Header() const { return header_; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    TTreeHeader* header_;
    class TRowDelegate;
};

} // namespace morvane
