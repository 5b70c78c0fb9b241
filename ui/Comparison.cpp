#include "Comparison.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QTreeView>

#include "CorePath.h"
#include "DiffModel.h"
#include "ExportFiles.h"
#include "JsonReport.h"
#include "MainForm.h"
#include "ResultTree.h"
#include "RowModel.h"
#include "Sides.h"

namespace morvane {

namespace {
std::string LocalPath(const QString& f) { return CorePath(f); }
} // namespace

TComparison::TComparison(TfrmMain& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("Comparison"));
    // The menu bar stays as it is: the items go to the end of "Экспорт",
    // after a separator (a snapshot is a saved report).
    mnuCompare = window.ExportMenu();
    mnuCompare->addSeparator()->setObjectName(QStringLiteral("mniCompareSeparator"));
    mniSaveSnapshot = mnuCompare->addAction(QStringLiteral("Сохранить сни&мок…"));
    mniSaveSnapshot->setObjectName(QStringLiteral("mniSaveSnapshot"));
    mniCompare = mnuCompare->addAction(QStringLiteral("С&равнить с…"));
    mniCompare->setObjectName(QStringLiteral("mniCompare"));
    mniEndCompare = mnuCompare->addAction(QStringLiteral("&Закончить сравнение"));
    mniEndCompare->setObjectName(QStringLiteral("mniEndCompare"));
    mniEndCompare->setVisible(false);
    connect(mniSaveSnapshot, &QAction::triggered, this,
            [this] { window_.RunCommand([this] { SaveSnapshotClick(); }); });
    connect(mniCompare, &QAction::triggered, this, [this] { window_.RunCommand([this] { CompareClick(); }); });
    connect(mniEndCompare, &QAction::triggered, this, [this] { window_.RunCommand([this] { EndComparisonClick(); }); });

    DiffModel = new TDiffModel(this);
    DiffView = new QTreeView(window.Tree()->parentWidget());
    DiffView->setObjectName(QStringLiteral("DiffView"));
    DiffView->setModel(DiffModel);
    DiffView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DiffView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DiffView->setUniformRowHeights(true);
    DiffView->setSortingEnabled(true);
    DiffView->header()->setSectionsMovable(true);
    DiffView->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DiffView->header(), &QHeaderView::customContextMenuRequested, this, &TComparison::ShowColumnMenu);
    for (int c = 0; c < DiffModel->columnCount(); ++c) {
        const auto& col = DiffModel->Columns()[std::size_t(c)];
        DiffView->setColumnHidden(c, !col.Shown);
        DiffView->header()->resizeSection(c, c == 0 ? 170 : c == 1 ? 300 : c == 2 ? 115 : 100);
    }
    DiffView->hide();
    // In the window's layout after the tree, or after the splitter the tree
    // shares with the treemap (which hides with the tree).
    QWidget* slot = window.Tree();
    while (slot->parentWidget() &&
           (!slot->parentWidget()->layout() || slot->parentWidget()->layout()->indexOf(slot) < 0))
        slot = slot->parentWidget();
    if (QWidget* holder = slot->parentWidget()) {
        DiffView->setParent(holder);
        DiffView->hide();
        if (auto* box = qobject_cast<QBoxLayout*>(holder->layout()))
            box->insertWidget(box->indexOf(slot) + 1, DiffView, 1);
        else
            holder->layout()->addWidget(DiffView);
    }

    AskSnapshotPath = [this] {
        const QFileInfo db(window_.LastFileName());
        const QString suggested =
            db.absolutePath() + QLatin1Char('/') + db.completeBaseName() + QStringLiteral(".json");
        return QFileDialog::getSaveFileName(&window_, QStringLiteral("Сохранение снимка"), suggested,
                                            QStringLiteral("Снимки (*.json);;Все файлы (*)"));
    };
    AskComparedFile = [this] {
        return QFileDialog::getOpenFileName(&window_, QStringLiteral("Сравнение со снимком или базой"),
                                            QFileInfo(window_.LastFileName()).absolutePath(),
                                            QStringLiteral("Снимки и базы (*.json *.1CD);;Все файлы (*)"));
    };
    // "Разделять тысячи" applies to the comparison too.
    connect(window.ThousandsAction(), &QAction::toggled, this,
            [this](bool on) { DiffModel->SetSeparateThousands(on); });
    // Another database opened (or the same one analysed again): the
    // comparison is of the rows that were shown, so it ends.
    connect(window.TreeModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (Comparing()) EndComparison();
    });
}

void TComparison::SaveSnapshotClick() {
    if (!window_.Analysis().Manager()) {
        window_.Dialogs().ShowMessage(&window_, QStringLiteral("Сначала откройте базу"));
        return;
    }
    const QString path = AskSnapshotPath ? AskSnapshotPath() : QString();
    if (!path.isEmpty()) SaveSnapshot(path);
}

bool TComparison::SaveSnapshot(const QString& path) {
    const std::string text = RenderJsonReport(window_.Analysis());
    // Through the shared writer: never the database (by any link), written
    // beside and renamed over, so a failed write leaves the old file.
    try {
        WriteExportFile(path, text, CorePath(window_.LastFileName()));
    } catch (const std::exception& e) {
        window_.Dialogs().ShowError(&window_, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TComparison::CompareClick() {
    if (!window_.Analysis().Manager()) {
        window_.Dialogs().ShowMessage(&window_, QStringLiteral("Сначала откройте базу"));
        return;
    }
    const QString file = AskComparedFile ? AskComparedFile() : QString();
    if (!file.isEmpty()) CompareWith(file);
}

bool TComparison::CompareWith(const QString& file) {
    std::shared_ptr<diff::TDiff> d;
    try {
        diff::TSnapshot older =
            diff::ReadSide(LocalPath(file), window_.DeletedAction()->isChecked(), window_.Threads());
        d = std::make_shared<diff::TDiff>(diff::Compare(std::move(older), diff::SnapshotOf(window_.Analysis())));
    } catch (const std::exception& e) {
        window_.Dialogs().ShowError(&window_, QString::fromStdString(e.what()));
        return false;
    }
    diff_ = d;
    DiffModel->SetSeparateThousands(window_.ThousandsAction()->isChecked());
    DiffModel->SetDiff(diff_);
    DiffView->header()->setSortIndicator(DiffModel->ColumnOf(TDiffModel::TKind::Delta, diff::figTotal),
                                         Qt::DescendingOrder);
    window_.Tree()->hide();
    DiffView->show();
    mniEndCompare->setVisible(true);
    emit ComparisonChanged();
    return true;
}

void TComparison::EndComparisonClick() {
    if (Comparing()) EndComparison();
}

void TComparison::EndComparison() {
    DiffView->hide();
    DiffModel->SetDiff(nullptr);
    diff_.reset();
    window_.Tree()->show();
    mniEndCompare->setVisible(false);
    emit ComparisonChanged();
}

void TComparison::ShowColumnMenu(const QPoint& at) {
    QMenu menu;
    for (int c = 3; c < DiffModel->columnCount(); ++c) {
        QAction* a = menu.addAction(DiffModel->Columns()[std::size_t(c)].Title);
        a->setCheckable(true);
        a->setChecked(!DiffView->isColumnHidden(c));
        connect(a, &QAction::toggled, this, [this, c](bool on) { DiffView->setColumnHidden(c, !on); });
    }
    menu.exec(DiffView->header()->mapToGlobal(at));
}

} // namespace morvane
