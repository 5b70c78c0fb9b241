#pragma once
// Header of the result tree. Each column carries its own options: a column
// that is not clickable reports a click as a click on no column (-1), as
// does a click right of the last column; a column that is not draggable
// cannot be moved by the mouse. Resizing stays possible for every shown
// column.
#include <QHeaderView>
#include <vector>

namespace morvane {

// title as it fits room pixels: whole, or in two lines broken at a space,
// each line elided only when it is still too wide.
QString WrapTitle(const QString& title, const QFontMetrics& metrics, int room);

struct TColumnOptions {
    bool Visible = true;
    bool Clickable = true;
    bool Draggable = true;
};

class TTreeHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit TTreeHeader(QWidget* parent = nullptr);

    void SetColumnOptions(int column, TColumnOptions options);
    TColumnOptions ColumnOptions(int column) const;
    // The title as the column shows it now (wrapped or elided).
    QString ShownTitle(int logical) const;
    // Largest width of a column; 0 for none.
    void SetMaximumSectionSize(int column, int width);

signals:
    // Button and clicked column; -1 for a click that falls on no clickable
    // column.
    void ColumnClicked(Qt::MouseButton button, int column);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override;
    // Two lines high: a title wider than its column wraps at a space.
    QSize sectionSizeFromContents(int logical) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool OnResizeGrip(int x) const;
    bool BeyondLastColumn(int x) const;
    void OnSectionClicked(int logical);
    void OnSectionResized(int logical, int oldSize, int newSize);

    std::vector<TColumnOptions> options_;
    std::vector<int> maxWidth_;
    bool pressedNoColumn_ = false;
    bool restoreMovable_ = false;
};

} // namespace morvane
