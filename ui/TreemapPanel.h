#pragma once
// The treemap pane beside the result tree: a bar with the breadcrumb of the
// zoom, the caption and the choice of measure, over the treemap itself. It
// shows the rows the tree's model shows, rebuilt whenever the model is
// reset, and keeps its selection in step with the tree's current row.
#include <QWidget>
#include <memory>
#include <string>

#include "render/treemap/Treemap.h"

class QComboBox;
class QLabel;
class QTreeView;

namespace morvane {

class TAnalysis;
class TRowModel;
class TTreemapView;

class TTreemapPanel final : public QWidget {
    Q_OBJECT
public:
    // tree shows model's rows; analysis is the run that made them (for the
    // tables that failed and the file's size).
    TTreemapPanel(QTreeView& tree, TRowModel& model, const TAnalysis& analysis, QWidget* parent = nullptr);
    ~TTreemapPanel() override;

    // Builds the picture again from the model's rows (and the measure chosen).
    void Rebuild();
    // An empty picture with message (a failed analysis), until the next run.
    void ShowFailure(const QString& message);
    // A run goes on: a picture without rows says "Анализ…".
    void SetBusy(bool busy);
    void SetMeasure(TTreemapMeasure measure);
    TTreemapMeasure Measure() const { return measure_; }
    // The picture of the rows as the HTML export embeds it (built afresh,
    // so the view keeps its zoom); empty without rows.
    std::string SvgPicture() const;

    TTreemapView* View() const { return view_; }
    const TTreemap* Treemap() const { return map_.get(); }
    QLabel* Breadcrumb() const { return crumbs_; }
    QLabel* Caption() const { return caption_; }
    QComboBox* MeasureBox() const { return measureBox_; }
    // What hides and shows with the tree (the page map takes the tree's
    // place); the panel's parent unless set.
    void SetHiddenWithTree(QWidget* area) { hiddenWithTree_ = area; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCrumbs();
    void RowClicked(const struct TRowNode* row);

    QTreeView& tree_;
    QWidget* hiddenWithTree_ = nullptr;
    TRowModel& model_;
    const TAnalysis& analysis_;
    TTreemapMeasure measure_ = TTreemapMeasure::Total;
    std::unique_ptr<TTreemap> map_;
    QString failure_;
    bool busy_ = false;
    TTreemapView* view_;
    QLabel* crumbs_;
    QLabel* caption_;
    QComboBox* measureBox_;
};

} // namespace morvane
