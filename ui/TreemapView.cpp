/*
 * Paints the treemap in two layers. RenderImage draws rectangles, labels and legend into a cached
 * image; paintEvent copies it and adds the dimming and the highlights, so hovering and selecting
 * do not draw the map again. Relayout gives the zoomed node's subtree its rectangles and marks the
 * image stale, and both drawing and hit tests rely on that layout. zoom_, hover_, current_ and
 * byRow_ point into the caller's TTreemap, which must stay alive until SetTreemap replaces it.
 */
#include "ui/TreemapView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "render/treemap/KindColours.h"
#include "render/treemap/TreemapText.h"

namespace morvane {

namespace {

constexpr int kLegendSwatch = 12;
constexpr int kLegendGap = 18;
const QColor kBackground(250, 250, 250);
const QColor kFrame(255, 255, 255);

QColor Qc(TRgb c) { return QColor(c.R, c.G, c.B); }
QString Qs(const std::string& s) { return QString::fromStdString(s); }

// A node counts as below itself, so the zoomed node passes too.
bool IsBelow(const TTreemapNode* node, const TTreemapNode* ancestor) {
    for (; node; node = node->Parent)
        if (node == ancestor) return true;
    return false;
}

QString LegendText(const TTreemapNode& k, const TTreemap& map) {
    return Qs(k.Name + " " + ShortSize(k.Size) + " (" + SharePercent(k.Size, map.Root.Size) + ")");
}

// The dark plate with a group's name and size at its top-left corner; its
// height, or 0 when the group is too small to carry it.
int DrawPlate(QPainter& p, const QRect& r, const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    // With a text 88 pixels wide and a font 14 high, the plate is 100 by 20. The group must then
    // be at least 106 wide and 60 high, and the result is 22, the plate with its offset from the
    // top.
    const int w = fm.horizontalAdvance(text) + 12, h = fm.height() + 6;
    if (r.width() < w + 6 || r.height() < 3 * h) return 0;
    const QRect plate(r.left() + 2, r.top() + 2, w, h);
    p.fillRect(plate, QColor(0, 0, 0, 140));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(plate, Qt::AlignCenter, text);
    return h + 2;
}

} // namespace

TTreemapView::TTreemapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("treemapView"));
    // Qt does not clear the background before painting, so every paint has to cover the whole
    // widget; the cached image, filled with kBackground first, does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 80);
}

void TTreemapView::Index(const TTreemapNode& node) {
    // Tables come after their object: a one-table object's row marks the table.
    if (node.Row) byRow_[node.Row] = &node;
    for (const TTreemapNode& c : node.Children) Index(c);
}

void TTreemapView::SetTreemap(TTreemap* map, uint64_t fileSize) {
    map_ = map;
    fileSize_ = fileSize;
    zoom_ = map_ ? &map_->Root : nullptr;
    current_ = hover_ = nullptr;
    byRow_.clear();
    if (map_) Index(map_->Root);
    // NodeAt finds nothing until Relayout has given the new nodes their rectangles. The signal
    // goes out last, when Zoom() already returns the new root or null.
    laidOut_ = false;
    Relayout();
    emit ZoomChanged(zoom_);
}

void TTreemapView::SetColouring(TFill fill, std::vector<TLegendItem> legend, TTip tip) {
    fill_ = std::move(fill);
    legend_ = std::move(legend);
    tip_ = std::move(tip);
    // A new legend may need more or fewer lines, which moves the lower edge of the map, so a
    // repaint alone would not do.
    Relayout();
}

void TTreemapView::SetMessage(const QString& message) {
    message_ = message;
    imageStale_ = true;
    update();
}

void TTreemapView::SetCurrentRow(const TRowNode* row) {
    const auto it = row ? byRow_.find(row) : byRow_.end();
    const TTreemapNode* node = it == byRow_.end() ? nullptr : it->second;
    if (node == current_) return;
    current_ = node;
    // A current row outside the zoomed part brings back the whole map, or its table could not be
    // seen. A row without a node only ends the selection and leaves the zoom.
    if (current_ && zoom_ && !IsBelow(current_, zoom_)) ZoomTo(&map_->Root);
    update();
}

void TTreemapView::ZoomTo(const TTreemapNode* node) {
    if (!map_ || !node || node == zoom_ || node->Level == TTreemapLevel::Table) return;
    zoom_ = node;
    hover_ = nullptr;
    Relayout();
    emit ZoomChanged(zoom_);
}

void TTreemapView::ZoomOut() {
    if (zoom_ && zoom_->Parent) ZoomTo(zoom_->Parent);
}

QFont TTreemapView::LegendFont() const {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.92);
    return f;
}

int TTreemapView::LegendHeight(int width) const {
    if (!map_ || map_->Empty()) return 0;
    const QFontMetrics fm(LegendFont());
    int x = 8, rows = 1;
    std::vector<QString> texts;
    if (!legend_.empty())
        for (const TLegendItem& item : legend_) texts.push_back(item.Text);
    else
        for (const TTreemapNode& k : map_->Root.Children) texts.push_back(LegendText(k, *map_));
    for (const QString& text : texts) {
        // An item with a text 64 pixels wide takes 12 + 6 + 64 + 18 = 100. In a width of 320,
        // items start at 8, 108 and 208; a fourth would end at 408, past 312, and opens a second
        // line. With a font 14 high the result is 2 * 18 + 6 = 42. The test x > 8 keeps an item
        // wider than the widget from leaving an empty line before it.
        const int w = kLegendSwatch + 6 + fm.horizontalAdvance(text) + kLegendGap;
        if (x + w > width - 8 && x > 8) {
            x = 8;
            ++rows;
        }
        x += w;
    }
    return rows * (fm.height() + 4) + 6;
}

QRect TTreemapView::MapArea() const { return QRect(0, 0, width(), std::max(0, height() - LegendHeight(width()))); }

void TTreemapView::Relayout() {
    imageStale_ = true;
    if (map_ && zoom_ && !map_->Empty()) {
        const QRect a = MapArea();
        // Only the zoomed subtree is laid out; nodes outside it keep the rectangles of an earlier
        // layout and must not be drawn from them. The cast is sound because SetTreemap receives
        // the map as non-const.
        LayoutTreemap(const_cast<TTreemapNode&>(*zoom_),
                      TRect{double(a.x()), double(a.y()), double(a.width()), double(a.height())});
        laidOut_ = true;
    }
    update();
}

QRect TTreemapView::RectOf(const TTreemapNode& node) const {
    const TPixelRect p = SnapToPixels(node.Rect);
    return QRect(p.X, p.Y, p.W, p.H);
}

const TTreemapNode* TTreemapView::NodeAt(const QPoint& pos) const {
    if (!map_ || !zoom_ || map_->Empty() || !laidOut_) return nullptr;
    // The pixel's centre: the rectangle that drew the pixel holds it.
    const TTreemapNode* hit = TreemapNodeAt(*zoom_, pos.x() + 0.5, pos.y() + 0.5);
    return hit && hit->Level == TTreemapLevel::Table ? hit : nullptr;
}

void TTreemapView::RenderImage() {
    imageStale_ = false;
    const qreal dpr = devicePixelRatioF();
    // The image holds device pixels: a widget of 400 by 300 at a ratio of 1.5 gets 600 by 450.
    // Setting the ratio on the image lets the painter go on in widget coordinates.
    if (image_.size() != size() * dpr) image_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    image_.fill(kBackground);
    QPainter p(&image_);

    if (!map_ || !zoom_ || map_->Empty()) {
        p.setPen(QColor(96, 96, 96));
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        p.setFont(f);
        const QString text = !message_.isEmpty() ? message_ : map_ ? Qs(TreemapEmptyText(*map_)) : QString();
        p.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }

    // The groups the zoom shows one level down: kinds at the top, objects
    // inside a kind; the tables of an object are the rectangles themselves.
    std::vector<const TTreemapNode*> groups;
    // Each table drawn with its pixels and its fill, worked out once.
    struct TDrawn {
        const TTreemapNode* Node;
        QRect Rect;
        TRgb Fill;
    };
    std::vector<TRgb> kindColours;
    for (std::size_t i = 0; i < map_->Kinds.size(); ++i)
        kindColours.push_back(KindColour(map_->Kinds[i], static_cast<int>(i)));
    std::vector<TDrawn> tables;
    tables.reserve(map_->Tables);
    auto addObject = [&](const TTreemapNode& o, std::size_t oi) {
        for (std::size_t ti = 0; ti < o.Children.size(); ++ti) {
            const TTreemapNode& t = o.Children[ti];
            const QRect r = RectOf(t);
            if (r.isEmpty()) continue;
            if (fill_) {
                tables.push_back({&t, r, fill_(t)});
                continue;
            }
            const TRgb base = kindColours[static_cast<std::size_t>(t.Kind)];
            // The object's place among its siblings picks the shade, and odd tables go one step
            // further, so neighbours can be told apart: tables 0, 1 and 2 of object 3 get
            // ShadeStep(3), ShadeStep(3) + 1 and ShadeStep(3).
            tables.push_back({&t, r, ShadeOf(base, ShadeStep(oi) + (ti % 2 ? 1 : 0))});
        }
    };
    if (zoom_->Level == TTreemapLevel::Root) {
        for (const TTreemapNode& k : zoom_->Children) {
            groups.push_back(&k);
            for (std::size_t oi = 0; oi < k.Children.size(); ++oi) addObject(k.Children[oi], oi);
        }
    } else if (zoom_->Level == TTreemapLevel::Kind) {
        for (std::size_t oi = 0; oi < zoom_->Children.size(); ++oi) {
            // An object with a single table gets no frame or plate, as the table fills the same
            // place and carries its own label.
            if (zoom_->Children[oi].Children.size() > 1) groups.push_back(&zoom_->Children[oi]);
            addObject(zoom_->Children[oi], oi);
        }
    } else {
        addObject(*zoom_, 0);
    }

    // Rectangles: a one-pixel gap to the right and below where there is room
    // (the background shows through as the line between tables), a soft
    // cushion on the larger ones.
    for (const TDrawn& d : tables) {
        const QRect& r = d.Rect;
        const TRgb fill = d.Fill;
        // A 4 by 4 rectangle is drawn as 3 by 3. Below 4 in either direction it is drawn whole,
        // since the gap would eat too much of it.
        const QRect inner = r.width() >= 4 && r.height() >= 4 ? r.adjusted(0, 0, -1, -1) : r;
        if (inner.width() >= 16 && inner.height() >= 16) {
            QLinearGradient g(inner.topLeft(), inner.bottomRight());
            g.setColorAt(0, Qc(ShadeOf(fill, 2)));
            g.setColorAt(1, Qc(ShadeOf(fill, -1)));
            p.fillRect(inner, g);
        } else {
            p.fillRect(inner, Qc(fill));
        }
    }

    // Frames of the groups, over the rectangles' edges.
    p.setBrush(Qt::NoBrush);
    for (const TTreemapNode* g : groups) {
        const QRect r = RectOf(*g);
        if (r.width() < 3 || r.height() < 3) continue;
        p.setPen(QPen(kFrame, g->Level == TTreemapLevel::Kind ? 2 : 1));
        // drawRect with a thin pen reaches one pixel beyond the rectangle's width and height,
        // hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // Plates of the groups, then the tables' labels where they fit.
    QFont bold = font();
    bold.setBold(true);
    std::vector<QRect> plates;
    for (const TTreemapNode* g : groups) {
        const QString text = Qs(g->Label + "  " + ShortSize(g->Size));
        const QRect r = RectOf(*g);
        if (const int h = DrawPlate(p, r, text, bold))
            plates.push_back(QRect(r.left(), r.top(), QFontMetrics(bold).horizontalAdvance(text) + 14, h));
    }
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.92);
    p.setFont(small);
    const QFontMetrics fm(small);
    const int line = fm.height();
    for (const TDrawn& d : tables) {
        const TTreemapNode* t = d.Node;
        QRect r = d.Rect.adjusted(3, 1, -4, -2);
        if (r.width() < 24 || r.height() < line) continue;
        // Below a plate that covers the label's place.
        for (const QRect& plate : plates)
            if (plate.intersects(QRect(r.topLeft(), QSize(r.width(), line)))) r.setTop(plate.bottom() + 2);
        // setTop leaves the bottom edge in place, so a label moved below a plate has lost height
        // and is measured again.
        if (r.height() < line) continue;
        const QString name = fm.elidedText(Qs(t->Label), Qt::ElideRight, r.width());
        // A name cut down to a letter and an ellipsis says nothing, so such short texts are
        // dropped.
        if (name.size() < 3) continue;
        // The label sits near the top-left corner, where the gradient starts at shade 2, so the
        // ink is chosen against shade 1 and not against the plain fill.
        const QColor ink = Qc(TextColourOn(ShadeOf(d.Fill, 1)));
        p.setPen(ink);
        p.drawText(r.left(), r.top() + fm.ascent(), name);
        if (r.height() >= 2 * line + 2) {
            const QString size = Qs(ShortSize(t->Size));
            if (fm.horizontalAdvance(size) <= r.width()) {
                QColor dim = ink;
                dim.setAlpha(200);
                p.setPen(dim);
                p.drawText(r.left(), r.top() + line + fm.ascent(), size);
            }
        }
    }
    DrawLegend(p, QRect(0, MapArea().bottom() + 1, width(), height() - MapArea().height()));
}

void TTreemapView::DrawLegend(QPainter& p, const QRect& area) const {
    if (area.height() <= 0) return;
    p.fillRect(area, QColor(240, 242, 246));
    p.setFont(LegendFont());
    const QFontMetrics fm(LegendFont());
    const int rowH = fm.height() + 4;
    int x = 8, y = area.top() + 4;
    const std::size_t items = legend_.empty() ? map_->Root.Children.size() : legend_.size();
    for (std::size_t i = 0; i < items; ++i) {
        const QString text = legend_.empty() ? LegendText(map_->Root.Children[i], *map_) : legend_[i].Text;
        // Items are measured and wrapped by the same steps as in LegendHeight. If one of the two
        // changes alone, the last line is cut off or empty space is left. The map is known to be
        // non-empty here, as RenderImage returns earlier otherwise.
        const int w = kLegendSwatch + 6 + fm.horizontalAdvance(text) + kLegendGap;
        if (x + w > area.width() - 8 && x > 8) {
            x = 8;
            y += rowH;
        }
        const QRect sw(x, y + (rowH - kLegendSwatch) / 2, kLegendSwatch, kLegendSwatch);
        p.fillRect(
            sw, Qc(legend_.empty() ? KindColour(map_->Root.Children[i].Name, static_cast<int>(i)) : legend_[i].Colour));
        p.setPen(QColor(60, 60, 60));
        p.drawText(QRect(x + kLegendSwatch + 6, y, w, rowH), Qt::AlignVCenter | Qt::AlignLeft, text);
        x += w;
    }
}

void TTreemapView::DrawHighlight(QPainter& p) const {
    if (hover_ && hover_ != current_) {
        const QRect r = RectOf(*hover_);
        p.fillRect(r, QColor(255, 255, 255, 70));
        p.setPen(QPen(QColor(30, 30, 30, 160), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // After a zoom the current table may lie outside the part laid out; its rectangle is then out
    // of date and is not drawn.
    if (current_ && zoom_ && IsBelow(current_, zoom_)) {
        const QRect r = RectOf(*current_);
        if (r.isEmpty()) return;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(20, 20, 20), 3));
        // A pen of 3 spreads one pixel to each side of its line, so the inset of 1 keeps the frame
        // inside the table. The thin white line within it keeps the mark visible on dark fills.
        p.drawRect(r.adjusted(1, 1, -2, -2));
        if (r.width() > 6 && r.height() > 6) {
            p.setPen(QPen(Qt::white, 1));
            p.drawRect(r.adjusted(3, 3, -4, -4));
        }
    }
}

void TTreemapView::paintEvent(QPaintEvent*) {
    // The size test also catches a changed device pixel ratio, for instance after a move to
    // another screen.
    if (imageStale_ || image_.size() != size() * devicePixelRatioF()) RenderImage();
    QPainter p(this);
    p.drawImage(0, 0, image_);
    // The veil over the tables that shown_ turns down is painted each time and not into the image,
    // so a new choice of tables costs no new rendering.
    if (shown_ && zoom_)
        ForEachTreemapTable(*zoom_, [&](const TTreemapNode& t) {
            if (!shown_(t.Row)) p.fillRect(RectOf(t), QColor(255, 255, 255, 200));
        });
    DrawHighlight(p);
}

void TTreemapView::SetShown(std::function<bool(const TRowNode*)> shown) {
    // The function is kept and called during each paint, so whatever it captures must live as long
    // as it is set here.
    shown_ = std::move(shown);
    update();
}

void TTreemapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void TTreemapView::mouseMoveEvent(QMouseEvent* event) {
    const TTreemapNode* hit = NodeAt(event->position().toPoint());
    if (hit == hover_) return;
    QRect dirty;
    if (hover_) dirty = RectOf(*hover_);
    hover_ = hit;
    // Both the table left and the table entered are repainted, with two pixels to spare for the
    // outline.
    if (hover_) dirty = dirty.united(RectOf(*hover_));
    update(dirty.adjusted(-2, -2, 2, 2));
}

void TTreemapView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // update only schedules the paint, so hover_ is already null when the old place is drawn
    // again.
    if (hover_) update(RectOf(*hover_).adjusted(-2, -2, 2, 2));
    hover_ = nullptr;
}

void TTreemapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        ZoomOut();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const TTreemapNode* hit = NodeAt(event->position().toPoint());
    if (!hit) return;
    // Set before the signal, so that when the tree reports the same row back, SetCurrentRow finds
    // the node already current and stops. The signal goes last, as its receivers may change the
    // map.
    current_ = hit;
    update();
    emit RowClicked(hit->Row);
}

void TTreemapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const TTreemapNode* hit = NodeAt(event->position().toPoint());
    // One level down from what the map shows, towards the table clicked.
    for (const TTreemapNode* n = hit; n; n = n->Parent)
        if (n->Parent == zoom_) {
            // From the root, a double click on a table goes to its kind, the next one to its
            // object; there the table itself is the child of zoom_ and nothing more happens.
            if (n->Level != TTreemapLevel::Table) ZoomTo(n);
            return;
        }
}

void TTreemapView::keyPressEvent(QKeyEvent* event) {
    // At the root the key is passed on to the base class, so a parent widget can still use it.
    if (event->key() == Qt::Key_Backspace && zoom_ && zoom_->Parent) {
        ZoomOut();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TTreemapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The table's rectangle goes along with the text, so the tip disappears once the mouse
        // leaves that table.
        if (const TTreemapNode* hit = NodeAt(help->pos()))
            QToolTip::showText(help->globalPos(),
                               tip_ ? tip_(*hit) : Qs(TreemapTableTip(*hit, *map_, fileSize_, separate_)), this,
                               RectOf(*hit));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace morvane
