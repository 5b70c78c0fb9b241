#pragma once
// The treemap drawn: one rectangle per table, shaded by kind, labelled where
// the label fits, kinds framed and named on a plate, a legend of the kinds
// under the map. The picture is drawn once per layout into an image; a frame
// then only copies it and draws the highlight and the hovered rectangle.
// Double-click zooms into a kind or an object; Backspace zooms out.
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <unordered_map>
#include <vector>

#include "render/treemap/KindColours.h"

#include "render/treemap/Treemap.h"

namespace morvane {

struct TRowNode;

class TTreemapView final : public QWidget {
    Q_OBJECT
public:
    explicit TTreemapView(QWidget* parent = nullptr);

    // The picture shown (the view does not own it; nullptr shows message).
    void SetTreemap(TTreemap* map, uint64_t fileSize);
    const TTreemap* Treemap() const { return map_; }
    // The text of an empty picture.
    void SetMessage(const QString& message);
    const QString& Message() const { return message_; }
    void SetSeparateThousands(bool separate) { separate_ = separate; }

    // Tables whose rows shown says no to are drawn faded (a filter over the
    // tree); none shows every table as it is.
    void SetShown(std::function<bool(const TRowNode*)> shown);
    // Another colouring than by kind (the comparison's growth): the fill of
    // each table, the legend's swatches and texts, the hint of a table.
    // Unset (empty functions, no items) gives back the kinds.
    using TFill = std::function<TRgb(const TTreemapNode& table)>;
    using TTip = std::function<QString(const TTreemapNode& table)>;
    struct TLegendItem {
        TRgb Colour;
        QString Text;
    };
    void SetColouring(TFill fill, std::vector<TLegendItem> legend, TTip tip);

    // The row marked: its table, or its object for a group row; none clears.
    void SetCurrentRow(const TRowNode* row);
    const TTreemapNode* Current() const { return current_; }

    // The node the whole map shows: the root, a kind or an object.
    const TTreemapNode* Zoom() const { return zoom_; }
    void ZoomTo(const TTreemapNode* node);
    void ZoomOut();

    // Where the map itself lies (without the legend), in widget pixels.
    QRect MapArea() const;
    // The table (or empty group) under a point of the widget; none outside.
    const TTreemapNode* NodeAt(const QPoint& pos) const;
    // The rectangle of a node in widget pixels, as drawn.
    QRect RectOf(const TTreemapNode& node) const;

    // Lays the picture out for the current size (done on resize too) and
    // draws it into the image; the benchmark times the two on their own.
    void Relayout();
    void RenderImage();

signals:
    void RowClicked(const TRowNode* row);
    void ZoomChanged(const TTreemapNode* zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont LegendFont() const;
    int LegendHeight(int width) const;
    void DrawLegend(QPainter& p, const QRect& area) const;
    void DrawHighlight(QPainter& p) const;
    void Index(const TTreemapNode& node);

    TTreemap* map_ = nullptr;
    uint64_t fileSize_ = 0;
    const TTreemapNode* zoom_ = nullptr;
    const TTreemapNode* current_ = nullptr;
    const TTreemapNode* hover_ = nullptr;
    std::unordered_map<const TRowNode*, const TTreemapNode*> byRow_;
    QString message_;
    std::function<bool(const TRowNode*)> shown_;
    bool separate_ = true;
    bool laidOut_ = false;
    QImage image_;
    bool imageStale_ = true;
    TFill fill_;
    std::vector<TLegendItem> legend_;
    TTip tip_;
};

} // namespace morvane
