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
    // Width that shows every cell of the column whole, rows of collapsed
    // groups included, with the indent of the tree column.
    int ContentWidth(int column) const;

signals:
    // The copy key (Ctrl+C) was pressed: the window copies the selected rows
    // (the view on its own would copy the current cell's text only).
    void CopyRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    TTreeHeader* header_;
    class TRowDelegate;
};

} // namespace morvane
