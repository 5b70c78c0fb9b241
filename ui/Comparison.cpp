/*
 * Swaps the result tree for a view of the differences between an older side and the database
 * shown. CompareWith turns the older side into a snapshot, by loading it or by running an
 * analysis, compares it with a snapshot of the current analysis and keeps the result in diff_. The
 * difference table, the file's lines and the growth map are all filled from diff_, so it must be
 * set before them and outlive what they show. EndComparison undoes this in the reverse sense:
 * views are emptied first, then diff_ is dropped and the tree comes back.
 */
#include "ui/Comparison.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "advice/AdviceReport.h"
#include "ui/AnalysisRun.h"
#include "ui/CorePath.h"
#include "ui/DiffModel.h"
#include "compare/DiffTable.h"
#include "ui/ExportFiles.h"
#include "render/JsonReport.h"
#include "ui/MainWindow.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "analysis/FormatNumber.h"
#include "ui/GrowthColours.h"
#include "analysis/Rows.h"
#include "compare/Sides.h"
#include "ui/TreeHeader.h"
#include "ui/TreemapView.h"

namespace morvane {

namespace {
std::string LocalPath(const QString& f) { return CorePath(f); }
} // namespace

TComparison::TComparison(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("Comparison"));
    // The menu bar stays as it is: the items go to the end of "Экспорт",
    // after a separator (a snapshot is a saved report).
    ExportMenu = window.ExportMenu();
    ExportMenu->addSeparator()->setObjectName(QStringLiteral("compareSeparator"));
    SaveSnapshotAction = ExportMenu->addAction(QStringLiteral("Сохранить сни&мок…"));
    SaveSnapshotAction->setObjectName(QStringLiteral("saveSnapshotAction"));
    CompareAction = ExportMenu->addAction(QStringLiteral("С&равнить с…"));
    CompareAction->setObjectName(QStringLiteral("compareAction"));
    EndCompareAction = ExportMenu->addAction(QStringLiteral("&Закончить сравнение"));
    EndCompareAction->setObjectName(QStringLiteral("endCompareAction"));
    EndCompareAction->setVisible(false);
    connect(SaveSnapshotAction, &QAction::triggered, this,
            [this] { window_.RunCommand([this] { AskAndSaveSnapshot(); }); });
    connect(CompareAction, &QAction::triggered, this, [this] { window_.RunCommand([this] { AskAndCompare(); }); });
    connect(EndCompareAction, &QAction::triggered, this,
            [this] { window_.RunCommand([this] { EndShownComparison(); }); });

    DiffModel = new TDiffModel(this);
    ComparisonPanel = new QWidget(window.Tree()->parentWidget());
    ComparisonPanel->setObjectName(QStringLiteral("comparisonPanel"));
    auto* column = new QVBoxLayout(ComparisonPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SidesLabel = new QLabel(ComparisonPanel);
    SidesLabel->setObjectName(QStringLiteral("sidesLabel"));
    SidesLabel->setContentsMargins(6, 4, 6, 4);
    SidesLabel->setWordWrap(true);
    SidesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(SidesLabel);
    DiffView = new QTreeView(ComparisonPanel);
    DiffView->setObjectName(QStringLiteral("DiffView"));
    // The tree's header: titles wrap into two lines, the sort mark points
    // the way the values run.
    DiffView->setHeader(new TTreeHeader(DiffView));
    DiffView->setModel(DiffModel);
    DiffView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DiffView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DiffView->setUniformRowHeights(true);
    DiffView->setSortingEnabled(true);
    DiffView->header()->setSectionsMovable(true);
    DiffView->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DiffView->header(), &QHeaderView::customContextMenuRequested, this, &TComparison::ShowColumnMenu);
    // The change on disk (what makes the file grow) right after the change of "Всего".
    int after = DiffView->header()->visualIndex(DiffModel->ColumnOf(TDiffModel::TKind::Percent, diff::figTotal));
    // Columns are named by logical number but moved by position on screen. A move shifts the
    // sections in between, so the position is looked up again for the second one. The order in the
    // list is the order on screen.
    for (TDiffModel::TKind kind : {TDiffModel::TKind::Delta, TDiffModel::TKind::FileShare})
        DiffView->header()->moveSection(DiffView->header()->visualIndex(DiffModel->ColumnOf(kind, diff::figDisk)),
                                        ++after);
    // The first three columns get widths of their own, 170, 300 and 115; the rest get 100. Those
    // three are also the ones ShowColumnMenu does not offer.
    for (int c = 0; c < DiffModel->columnCount(); ++c) {
        const auto& col = DiffModel->Columns()[std::size_t(c)];
        DiffView->setColumnHidden(c, !col.Shown);
        DiffView->header()->resizeSection(c, c == 0 ? 170 : c == 1 ? 300 : c == 2 ? 115 : 100);
    }
    auto* split = new QSplitter(Qt::Vertical, ComparisonPanel);
    split->setObjectName(QStringLiteral("comparisonSplitter"));
    DiffView->setParent(split);
    split->addWidget(DiffView);
    TabsBelow = new QTabWidget(split);
    TabsBelow->setObjectName(QStringLiteral("tabsBelowComparison"));
    TabsBelow->setDocumentMode(true);
    split->addWidget(TabsBelow);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);
    FileChanges = new QTreeWidget(TabsBelow);
    FileChanges->setObjectName(QStringLiteral("FileChanges"));
    FileChanges->setRootIsDecorated(false);
    FileChanges->setUniformRowHeights(true);
    FileChanges->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Было"), QStringLiteral("Стало"),
                                  QStringLiteral("Δ"), QStringLiteral("Δ, %")});
    FileChanges->header()->setStretchLastSection(false);
    FileChanges->header()->resizeSection(0, 420);
    for (int c = 1; c < 5; ++c) {
        FileChanges->header()->resizeSection(c, 130);
        FileChanges->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    TabsBelow->addTab(FileChanges, QStringLiteral("Изменения файла"));
    GrowthView = new TTreemapView(TabsBelow);
    GrowthView->setObjectName(QStringLiteral("GrowthView"));
    TabsBelow->addTab(GrowthView, QStringLiteral("Карта роста"));
    // Hidden in its own right and not just through the panel, so showing a comparison takes a
    // show() on both.
    DiffView->hide();
    ComparisonPanel->hide();
    // In the window's layout after the tree, or after the splitter the tree
    // shares with the treemap (which hides with the tree).
    QWidget* slot = window.Tree();
    // Climbs from the tree to the first ancestor whose parent has a layout holding it. Children of
    // a splitter are in no layout, so the climb passes through the splitter and stops at the
    // splitter's own place. If nothing matches, it ends at a window without a parent, and the
    // panel keeps the parent it was made with.
    while (slot->parentWidget() &&
           (!slot->parentWidget()->layout() || slot->parentWidget()->layout()->indexOf(slot) < 0))
        slot = slot->parentWidget();
    if (QWidget* holder = slot->parentWidget()) {
        ComparisonPanel->setParent(holder);
        ComparisonPanel->hide();
        // A box layout lets the panel take the place next to the tree. Other layouts have no such
        // insertion, so there it is simply added.
        if (auto* box = qobject_cast<QBoxLayout*>(holder->layout()))
            box->insertWidget(box->indexOf(slot) + 1, ComparisonPanel, 1);
        else
            holder->layout()->addWidget(ComparisonPanel);
    }

    // Each dialog starts in the folder it showed last, else the database's.
    const auto folderOf = [this](const QString& key) {
        const QString last = window_.LastFolder(key);
        return last.isEmpty() ? QFileInfo(window_.LastFileName()).absolutePath() : last;
    };
    // folderOf is copied into the function, as it is a local of the constructor and the dialogs
    // are opened long after that has returned.
    AskSnapshotPath = [this, folderOf] {
        // Just the last extension is replaced: Base.old.1CD suggests Base.old.json, in the folder
        // chosen above.
        const QString suggested = folderOf(QStringLiteral("snapshot")) + QLatin1Char('/') +
                                  QFileInfo(window_.LastFileName()).completeBaseName() + QStringLiteral(".json");
        QString path = QFileDialog::getSaveFileName(&window_, QStringLiteral("Сохранение снимка"), suggested,
                                                    QStringLiteral("Снимки (*.json);;Все файлы (*)"));
        window_.RememberFolder(QStringLiteral("snapshot"), path);
        return path;
    };
    AskComparedFile = [this, folderOf] {
        QString path = QFileDialog::getOpenFileName(&window_, QStringLiteral("Сравнение со снимком или базой"),
                                                    folderOf(QStringLiteral("compare")),
                                                    QStringLiteral("Снимки и базы (*.json *.1CD);;Все файлы (*)"));
        window_.RememberFolder(QStringLiteral("compare"), path);
        return path;
    };
    // "Разделять тысячи" applies to the comparison too.
    connect(window.ThousandsAction(), &QAction::toggled, this, [this](bool on) {
        // The lines under the table hold finished text, so they are built again in the new number
        // format. Outside a comparison ShowFileChanges merely clears the list.
        DiffModel->SetSeparateThousands(on);
        ShowFileChanges();
    });
    // Another database opened (or the same one analysed again): the
    // comparison is of the rows that were shown, so it ends.
    connect(window.TreeModel(), &QAbstractItemModel::modelReset, this, [this] {
        // Without this check every load of a database would emit ComparisonChanged with no
        // comparison to end.
        if (Comparing()) EndComparison();
    });
}

void TComparison::AskAndSaveSnapshot() {
    if (!window_.Analysis().Manager()) {
        window_.Dialogs().ShowMessage(&window_, QStringLiteral("Сначала откройте базу"));
        return;
    }
    // An unset function counts as a cancelled dialog, the same as an empty path.
    const QString path = AskSnapshotPath ? AskSnapshotPath() : QString();
    if (!path.isEmpty()) SaveSnapshot(path);
}

bool TComparison::SaveSnapshot(const QString& path) {
    const std::string text = RenderJsonReportWithAdvice(window_.Analysis());
    // Through the shared writer: never the database (by any link), written
    // beside and renamed over, so a failed write leaves the old file.
    const bool replaced = QFileInfo::exists(path);
    // Whether the file existed had to be asked before this point: after a successful write the
    // path exists either way, and FileSaved could not be told of a replacement.
    try {
        WriteExportFile(path, text, CorePath(window_.LastFileName()));
    } catch (const std::exception& e) {
        window_.Dialogs().ShowError(&window_, QString::fromUtf8(e.what()));
        return false;
    }
    window_.FileSaved(path, replaced);
    return true;
}

void TComparison::AskAndCompare() {
    if (!window_.Analysis().Manager()) {
        window_.Dialogs().ShowMessage(&window_, QStringLiteral("Сначала откройте базу"));
        return;
    }
    const QString file = AskComparedFile ? AskComparedFile() : QString();
    if (!file.isEmpty()) CompareWith(file);
}

// Waits for an analysis on a worker and turns its outcome into a return value: a snapshot when
// done, none when cancelled, an exception on failure. CompareWith relies on that split, showing a
// message for exceptions and staying silent for none.
std::optional<diff::TSnapshot> TComparison::AnalyseOlder(const QString& file) {
    TAnalysisRun run(SourceFactory, file, window_.DeletedScanAction()->isChecked(), window_.Threads());
    // The run is the context object of these connections, so they end with it when this method
    // returns.
    connect(&run, &TAnalysisRun::ProgressStep, &run,
            [this](const QString& text, int position, int maximum) { window_.ShowProgress(text, position, maximum); });
    connect(&run, &TAnalysisRun::StatusStep, &run,
            [this](const QString& text) { window_.StatusLabel()->setText(text); });
    // A local event loop lets the window repaint and take clicks while the caller still gets its
    // answer as an ordinary return value.
    QEventLoop loop;
    connect(&run, &TAnalysisRun::Finished, &loop, &QEventLoop::quit);
    // The window's "Отмена" and Esc stop this run while it goes on; the
    // commands that would start another wait.
    QPushButton* cancel = window_.CancelButton();
    // This asks the run to stop but does not leave the loop; the wait goes on until Finished
    // arrives. The button is disabled at once to show that the request was taken.
    const auto stop = [&run, cancel] {
        run.Cancel();
        cancel->setEnabled(false);
    };
    // The button and the action belong to the window and outlive this run, so both connections are
    // kept to be cut by hand once the wait is over.
    const QMetaObject::Connection byButton = connect(cancel, &QPushButton::clicked, &run, stop);
    const QMetaObject::Connection byKey = connect(window_.CancelAction(), &QAction::triggered, &run, stop);
    const std::vector<QAction*> held = {window_.OpenAction(), CompareAction, SaveSnapshotAction, window_.RerunAction()};
    // The loop below keeps the menus working, so without this a second comparison could start
    // inside the first.
    for (QAction* a : held) a->setEnabled(false);
    window_.CancelAction()->setEnabled(true);
    window_.StatusLabel()->setText(QStringLiteral("Анализ базы для сравнения: ") + QDir::toNativeSeparators(file));
    // With both ends at 0 the bar shows movement without a percentage, as the amount of work is
    // not known yet.
    window_.Progress()->setRange(0, 0);
    window_.Progress()->show();
    cancel->setEnabled(true);
    cancel->show();
    window_.statusBar()->show();
    run.Start();
    loop.exec();
    // The loop can also end without Finished, for instance when the application quits. The run is
    // then told to stop, so that Wait does not sit through the rest of the analysis.
    if (run.Outcome() == TAnalysisRun::TOutcome::Running) run.Cancel();
    run.Wait();
    disconnect(byButton);
    disconnect(byKey);
    for (QAction* a : held) a->setEnabled(true);
    window_.CancelAction()->setEnabled(false);
    window_.Progress()->hide();
    cancel->hide();
    // The status bar is hidden for every outcome except a cancelled one, where it has to stay to
    // show the message set at the end.
    switch (run.Outcome()) {
    case TAnalysisRun::TOutcome::Done: {
        window_.statusBar()->hide();
        // The run hands over ownership of the analysis. It is freed on return, so just the
        // snapshot stays in memory beside the database shown.
        const std::unique_ptr<TAnalysis> older = run.TakeResult();
        return diff::SnapshotOf(*older);
    }
    case TAnalysisRun::TOutcome::BadHeader: window_.statusBar()->hide(); throw std::runtime_error("Ошибка чтения БД");
    case TAnalysisRun::TOutcome::Failed:
        window_.statusBar()->hide();
        // The worker's own exception is thrown again on this thread, so its text reaches the user;
        // the general message is for a failure that left none.
        if (run.Error()) std::rethrow_exception(run.Error());
        throw std::runtime_error("Ошибка чтения БД");
    case TAnalysisRun::TOutcome::Running:
    case TAnalysisRun::TOutcome::Cancelled: break;
    }
    window_.StatusLabel()->setText(QStringLiteral("Сравнение отменено"));
    return std::nullopt;
}

QString TComparison::SidesLine(const diff::TDiff& d, const QString& olderFile, bool olderIsSnapshot) {
    const auto when = [](const diff::TSnapshot& s) {
        const std::string& iso = !s.FileTime.empty() ? s.FileTime : s.AnalysedAt;
        // The text is read as ISO time and shown in local time: 09:07 marked as UTC becomes 12:07
        // in a zone three hours ahead. Text that does not parse is shown as it stands, and with
        // both times empty the side gets no date.
        const QDateTime t = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODate);
        return t.isValid() ? t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString::fromStdString(iso);
    };
    const auto side = [&](const diff::TSnapshot& s, const QString& file) {
        QString text = QDir::toNativeSeparators(file);
        const QString date = when(s);
        if (!date.isEmpty()) text += QStringLiteral(", ") + date;
        return text;
    };
    // A snapshot is named by its own file, and the database it was taken of.
    QString older = olderIsSnapshot ? QStringLiteral("снимок ") + QDir::toNativeSeparators(olderFile) : olderFile;
    // A snapshot that does not record its database is named by its own path alone, without empty
    // brackets.
    if (olderIsSnapshot && !d.Old.File.empty())
        older += QStringLiteral(" (база ") + QDir::toNativeSeparators(QString::fromStdString(d.Old.File)) +
                 QStringLiteral(")");
    return QStringLiteral("Было: ") + side(d.Old, older) + QStringLiteral(" — Стало: ") +
           side(d.New, QString::fromStdString(d.New.File));
}

void TComparison::ShowFileChanges() {
    // Clearing comes before the check, so a call without a comparison leaves an empty list and not
    // the lines of the last one.
    FileChanges->clear();
    if (!diff_) return;
    diff::TDiffTableOptions options;
    options.Separate = window_.ThousandsAction()->isChecked();
    const diff::TDiffTable table = diff::MakeDiffTable(*diff_, options);
    for (const diff::TFileLineRow& line : table.FileLines) {
        auto* item = new QTreeWidgetItem(FileChanges);
        item->setText(0, QString::fromStdString(line.Title));
        // The order here is the order of columns 1 to 4, after the title in column 0.
        const diff::TDiffCell* cells[] = {&line.Old, &line.New, &line.Delta, &line.Percent};
        for (int c = 0; c < 4; ++c) {
            item->setText(c + 1, QString::fromStdString(cells[c]->Text));
            item->setTextAlignment(c + 1, Qt::AlignRight | Qt::AlignVCenter);
            // Colour marks the two change columns, at 2 and 3 in the array. Growth is warm,
            // shrinkage cool, and an unchanged value keeps the plain background.
            if (c >= 2 && cells[c]->Sign != 0)
                item->setBackground(c + 1, cells[c]->Sign > 0 ? kGrowthWarm : kShrinkCool);
        }
    }
}

int64_t TComparison::GrowthOf(const std::string& table) const {
    // A table without an entry, like a missing comparison, counts as unchanged, so the map can ask
    // for any node without checking first.
    const diff::TDiffEntry* e = diff_ ? diff::FindTable(*diff_, table) : nullptr;
    return e ? e->Value(diff::figTotal).Delta() : 0;
}

void TComparison::ShowGrowthMap() {
    // The view holds a bare pointer to the map, so it must let go of it before growthMap_ frees
    // it.
    GrowthView->SetTreemap(nullptr, 0);
    growthMap_.reset();
    largest_ = 0;
    if (!diff_) return;
    for (const diff::TDiffEntry& e : diff_->Tables) {
        const int64_t d = e.Value(diff::figTotal).Delta();
        // The scale's end is the largest change in either direction: with changes of -700 and +300
        // it is 700, so growth and shrinkage are measured on one scale.
        largest_ = std::max<uint64_t>(largest_, uint64_t(d < 0 ? -d : d));
    }
    // The newer side is the database shown: its rows, as the tree has them.
    growthMap_ = std::make_unique<TTreemap>(BuildTreemap(window_.Analysis().Rows(), TTreemapMeasure::Total));
    std::vector<TTreemapView::TLegendItem> legend;
    for (const TGrowthStep& step : GrowthLegend(largest_)) legend.push_back({step.Colour, step.Text});
    const bool separate = window_.ThousandsAction()->isChecked();
    // Both functions read diff_ through this object when the view calls them, not a copy of it.
    // That is why EndComparison takes the map from the view before it drops diff_.
    GrowthView->SetColouring(
        [this](const TTreemapNode& t) { return GrowthColour(GrowthOf(t.Name), largest_); }, std::move(legend),
        [this, separate](const TTreemapNode& t) {
            const diff::TDiffEntry* e = diff::FindTable(*diff_, t.Name);
            QString tip = QString::fromStdString(t.Name);
            if (t.Row && !t.Row->Row.ObjectName.empty())
                tip += QStringLiteral(" (") + QString::fromStdString(t.Row->Row.ObjectName) + QStringLiteral(")");
            if (!e) return tip;
            const diff::TChange c = e->Value(diff::figTotal);
            // A side on which the figure is missing shows a dash and not 0, which keeps an absent
            // table apart from an empty one.
            const auto n = [&](const std::optional<uint64_t>& v) {
                return v ? QString::fromStdString(FormatNumber(*v, separate)) : QStringLiteral("—");
            };
            tip += QStringLiteral("\nВсего было: ") + n(c.Old) + QStringLiteral("\nВсего стало: ") + n(c.New) +
                   QStringLiteral("\nИзменение: ") + QString::fromStdString(diff::FormatDelta(c.Delta(), separate));
            const std::string percent = diff::FormatPercent(c);
            // With no percentage to give, the brackets are left out too.
            if (!percent.empty()) tip += QStringLiteral(" (") + QString::fromStdString(percent) + QStringLiteral(")");
            return tip;
        });
    // The map goes in last, when the scale and the colouring it is drawn with are ready.
    GrowthView->SetTreemap(growthMap_.get(), diff_->New.FileSize);
}

bool TComparison::CompareWith(const QString& file) {
    std::shared_ptr<diff::TDiff> d;
    const bool snapshot = diff::KindOf(LocalPath(file)) == diff::TSideKind::Snapshot;
    // What can fail or be cancelled happens in this block, before diff_ and the views are touched.
    // Leaving early therefore keeps the earlier comparison, or the tree, on screen.
    try {
        std::optional<diff::TSnapshot> older;
        if (snapshot)
            older = diff::LoadSnapshotFile(LocalPath(file));
        else
            older = AnalyseOlder(file);
        if (!older) return false; // cancelled: what was shown stays
        // The older side goes first: deltas are new minus old, so a positive one means growth.
        d = std::make_shared<diff::TDiff>(diff::Compare(std::move(*older), diff::SnapshotOf(window_.Analysis())));
    } catch (const std::exception& e) {
        window_.Dialogs().ShowError(&window_, QString::fromStdString(e.what()));
        return false;
    }
    diff_ = d;
    DiffModel->SetSeparateThousands(window_.ThousandsAction()->isChecked());
    DiffModel->SetDiff(diff_);
    // Columns without data are hidden and default ones are shown again. A column with data that is
    // not a default one is left alone, so one switched on in the header menu stays on for the next
    // comparison.
    for (int c = 0; c < DiffModel->columnCount(); ++c)
        if (!DiffModel->ColumnHasData(c))
            DiffView->setColumnHidden(c, true);
        else if (DiffModel->Columns()[std::size_t(c)].Shown)
            DiffView->setColumnHidden(c, false);
    // The table follows the header's mark: descending by the change of the total puts the largest
    // growth on top and the largest loss at the bottom.
    DiffView->header()->setSortIndicator(DiffModel->ColumnOf(TDiffModel::TKind::Delta, diff::figTotal),
                                         Qt::DescendingOrder);
    SidesLabel->setText(SidesLine(*diff_, file, snapshot));
    window_.Tree()->hide();
    ComparisonPanel->show();
    DiffView->show();
    ShowFileChanges();
    ShowGrowthMap();
    // A new comparison starts at its top-left corner: the names in view.
    DiffView->scrollToTop();
    DiffView->horizontalScrollBar()->setValue(0);
    if (DiffModel->rowCount() > 0) DiffView->setCurrentIndex(DiffModel->index(0, 0));
    EndCompareAction->setVisible(true);
    // Emitted once diff_ and the views are complete, so a listener that asks for Diff() gets the
    // new comparison.
    emit ComparisonChanged();
    return true;
}

void TComparison::EndShownComparison() {
    if (Comparing()) EndComparison();
}

// Has no check of its own; callers test Comparing() first. The map, the list and the model let go
// of the comparison before diff_ is reset, and the signal comes last, when Comparing() already
// answers false.
void TComparison::EndComparison() {
    GrowthView->SetTreemap(nullptr, 0);
    growthMap_.reset();
    DiffView->hide();
    ComparisonPanel->hide();
    FileChanges->clear();
    SidesLabel->clear();
    DiffModel->SetDiff(nullptr);
    diff_.reset();
    window_.Tree()->show();
    EndCompareAction->setVisible(false);
    emit ComparisonChanged();
}

void TComparison::ShowColumnMenu(const QPoint& at) {
    QMenu menu;
    // Starts at 3, so the leading columns cannot be switched off and rows can still be told apart.
    for (int c = 3; c < DiffModel->columnCount(); ++c) {
        // CompareWith hid these columns for having nothing to show, so offering them would bring
        // up empty ones.
        if (!DiffModel->ColumnHasData(c)) continue;
        QAction* a = menu.addAction(DiffModel->Columns()[std::size_t(c)].Title);
        a->setCheckable(true);
        a->setChecked(!DiffView->isColumnHidden(c));
        // Connected after setChecked, so filling the menu does not itself change the columns; just
        // the user's click does.
        connect(a, &QAction::toggled, this, [this, c](bool on) { DiffView->setColumnHidden(c, !on); });
    }
    menu.exec(DiffView->header()->mapToGlobal(at));
}

} // namespace morvane
