/*
 * Turns the rows of the tree's model into a treemap and ties the picture to the tree. Rebuild is
 * the one place that fills map_: a model reset, a new measure, a failure and a change of the busy
 * state all end there. Clicks run the other way, from the view through RowClicked to the tree,
 * whose current row then comes back to the view. The panel owns map_, while the view only points
 * into it.
 */
#include "ui/TreemapPanel.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "analysis/Analysis.h"
#include "ui/RowModel.h"
#include "render/treemap/TreemapSource.h"
#include "render/treemap/TreemapSvg.h"
#include "render/treemap/TreemapText.h"
#include "ui/TreemapView.h"

namespace morvane {

namespace {

// The order is also that of the combo box entries, so an index into one serves for the other.
const TTreemapMeasure kMeasures[] = {TTreemapMeasure::Total, TTreemapMeasure::Disk, TTreemapMeasure::Blob};

// Escaped because the breadcrumb label takes rich text, where an angle bracket in a name would be
// read as a tag.
QString CrumbText(const TTreemapNode& n) {
    if (n.Level == TTreemapLevel::Root) return QStringLiteral("Все таблицы");
    return QString::fromStdString(n.Level == TTreemapLevel::Object ? n.Label : n.Name).toHtmlEscaped();
}

} // namespace

TTreemapPanel::TTreemapPanel(QTreeView& tree, TRowModel& model, const TAnalysis& analysis, QWidget* parent)
    : QWidget(parent), tree_(tree), model_(model), analysis_(analysis) {
    setObjectName(QStringLiteral("treemapPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("treemapBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(12);
    crumbs_ = new QLabel(bar);
    crumbs_->setObjectName(QStringLiteral("treemapPath"));
    crumbs_->setTextFormat(Qt::RichText);
    crumbs_->setToolTip(QStringLiteral("Двойной щелчок по карте — приблизить, Backspace — назад"));
    row->addWidget(crumbs_);
    caption_ = new QLabel(bar);
    caption_->setObjectName(QStringLiteral("treemapCaption"));
    caption_->setStyleSheet(QStringLiteral("color: #5a6270;"));
    row->addWidget(caption_, 1);
    auto* measureLabel = new QLabel(QStringLiteral("Площадь:"), bar);
    row->addWidget(measureLabel);
    measureBox_ = new QComboBox(bar);
    measureBox_->setObjectName(QStringLiteral("treemapMeasureBox"));
    for (TTreemapMeasure m : kMeasures) measureBox_->addItem(QString::fromUtf8(TreemapMeasureTitle(m)));
    measureBox_->setFocusPolicy(Qt::TabFocus);
    row->addWidget(measureBox_);
    layout->addWidget(bar);

    view_ = new TTreemapView(this);
    layout->addWidget(view_, 1);

    connect(measureBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < int(std::size(kMeasures))) SetMeasure(kMeasures[i]);
    });
    connect(crumbs_, &QLabel::linkActivated, this, [this](const QString& link) {
        // The link is how many levels to go up.
        const TTreemapNode* n = view_->Zoom();
        for (int up = link.toInt(); n && up > 0; --up) n = n->Parent;
        if (n) view_->ZoomTo(n);
    });
    connect(view_, &TTreemapView::ZoomChanged, this, [this] { ShowCrumbs(); });
    connect(view_, &TTreemapView::RowClicked, this, [this](const TRowNode* r) { RowClicked(r); });

    // A new run (or none) resets the model: the picture follows.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        if (!model_.Tree()) failure_.clear(); // a run starts
        Rebuild();
    });
    connect(&model_, &TRowModel::dataChanged, this,
            [this] { view_->SetSeparateThousands(model_.SeparateThousands()); });
    // setModel gives a view a new selection model, so the tree needs its model before the panel is
    // built; otherwise its current row is not followed here.
    if (QItemSelectionModel* sel = tree_.selectionModel())
        connect(sel, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) { view_->SetCurrentRow(model_.NodeOf(current)); });
    // Hidden with the tree (while the page map is shown), shown again with it.
    tree_.installEventFilter(this);
    Rebuild();
}

// The view is a child widget and is deleted only after the member map_, so it lets go of the nodes
// first.
TTreemapPanel::~TTreemapPanel() { view_->SetTreemap(nullptr, 0); }

bool TTreemapPanel::eventFilter(QObject* watched, QEvent* event) {
    QWidget* area = hiddenWithTree_ ? hiddenWithTree_ : parentWidget();
    if (watched == &tree_ && area) {
        // HideToParent and ShowToParent come when the tree itself is hidden or shown, not when its
        // window is.
        if (event->type() == QEvent::HideToParent)
            area->setVisible(false);
        else if (event->type() == QEvent::ShowToParent)
            area->setVisible(true);
    }
    return QWidget::eventFilter(watched, event);
}

void TTreemapPanel::Rebuild() {
    const TRowTree* rows = model_.Tree();
    // The order matters: the view drops its pointers into map_ before the reset frees the nodes.
    view_->SetTreemap(nullptr, 0);
    map_.reset();
    view_->SetSeparateThousands(model_.SeparateThousands());
    if (rows) {
        // The failed tables and the file size belong to the rows of analysis_ itself; for other
        // rows neither is passed on.
        const bool ours = rows == &analysis_.Rows();
        map_ = std::make_unique<TTreemap>(
            BuildTreemap(*rows, measure_, ours ? FailedTablesOf(analysis_) : TFailedTable{}));
        // A failure message lasts only while the new map is empty; a map with something to draw
        // clears it.
        if (!failure_.isEmpty() && map_->Empty()) {
            map_.reset();
        } else {
            failure_.clear();
            view_->SetTreemap(map_.get(), ours ? AnalysedFileSize(analysis_) : 0);
        }
    }
    const bool empty = !map_ || map_->Empty();
    // Busy goes before a failure, and a failure before the hint to open a base. When the string
    // stays empty, the view takes the text for an empty map from TreemapEmptyText.
    view_->SetMessage(busy_ && empty                              ? QStringLiteral("Анализ…")
                      : !failure_.isEmpty()                       ? failure_
                      : !rows && analysis_.LastFileName().empty() ? QStringLiteral("Откройте базу: «Открыть» (Ctrl+O)")
                                                                  : QString());
    caption_->setText(map_ ? QString::fromStdString(TreemapCaption(*map_)) : QString());
    // SetTreemap has forgotten the current table, so it is looked up again from the tree.
    if (map_) view_->SetCurrentRow(model_.NodeOf(tree_.currentIndex()));
    ShowCrumbs();
}

std::string TTreemapPanel::SvgPicture() const {
    const TRowTree* rows = model_.Tree();
    if (!rows || rows->Empty()) return {};
    const bool ours = rows == &analysis_.Rows();
    TTreemap map = BuildTreemap(*rows, measure_, ours ? FailedTablesOf(analysis_) : TFailedTable{});
    TSvgOptions o;
    o.FileName = analysis_.LastFileName();
    o.Date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString();
    o.FileSize = ours ? AnalysedFileSize(analysis_) : 0;
    o.Separate = model_.SeparateThousands();
    o.Standalone = false;
    return RenderTreemapSvg(map, o);
}

void TTreemapPanel::ShowFailure(const QString& message) {
    // A message set during a run is kept and appears when SetBusy(false) rebuilds; SetBusy(true)
    // erases it.
    failure_ = message;
    Rebuild();
}

void TTreemapPanel::SetBusy(bool busy) {
    // Without this a repeated call would rebuild and throw the zoom back to the root.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) failure_.clear();
    Rebuild();
}

void TTreemapPanel::SetMeasure(TTreemapMeasure measure) {
    if (measure == measure_) return;
    // Set before the combo box, whose signal calls this method again: that second call finds the
    // measure equal and returns, so Rebuild runs once.
    measure_ = measure;
    for (int i = 0; i < int(std::size(kMeasures)); ++i)
        if (kMeasures[i] == measure && measureBox_->currentIndex() != i) measureBox_->setCurrentIndex(i);
    Rebuild();
}

void TTreemapPanel::ShowCrumbs() {
    const TTreemapNode* zoom = view_->Zoom();
    if (!zoom) {
        crumbs_->setText(QStringLiteral("<b>Карта размеров</b>"));
        return;
    }
    std::vector<const TTreemapNode*> path;
    // path[0] is the zoomed node, so an index is also the number of levels up: inside an object
    // the kind gets link 1 and the root link 2. The loop below runs backwards to print the root
    // first.
    for (const TTreemapNode* n = zoom; n; n = n->Parent) path.push_back(n);
    QString html;
    for (std::size_t i = path.size(); i-- > 0;) {
        if (!html.isEmpty()) html += QStringLiteral(" &#8250; ");
        if (i == 0)
            html += QStringLiteral("<b>") + CrumbText(*path[i]) + QStringLiteral("</b>");
        else
            html += QStringLiteral("<a href=\"%1\">%2</a>").arg(i).arg(CrumbText(*path[i]));
    }
    crumbs_->setText(html);
}

void TTreemapPanel::RowClicked(const TRowNode* row) {
    const QModelIndex index = model_.IndexOf(row);
    if (!index.isValid()) return;
    // The groups above are opened first so that the row can be scrolled to. Making it current then
    // reaches the view through currentChanged.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) tree_.expand(p);
    tree_.setCurrentIndex(index);
    tree_.scrollTo(index);
}

} // namespace morvane
