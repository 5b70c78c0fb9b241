#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "AdvicePanel.h"
#include "BreakdownPanel.h"
#include "ClipboardFormats.h"
#include "CorePath.h"
#include "Licences.h"
#include "Comparison.h"
#include "DBMap.h"
#include "FileBreakdown.h"
#include "ErrorHandler.h"
#include "FieldsPane.h"
#include "FieldsPaneHookup.h"
#include "ExportLocale.h"
#include "ExportSummary.h"
#include "HtmlExport.h"
#include "MapBuild.h"
#include "MapPanel.h"
#include "MorvaneVersion.h"
#include "MenuBar.h"
#include "ResultTree.h"
#include "RowModel.h"
#include "RtfExport.h"
#include "SpaceReport.h"
#include "SizeText.h"
#include "SpaceText.h"
#include "SystemErrors.h"
#include "TreeExport.h"
#include "TreeHeader.h"
#include "TreemapPanel.h"
#include "TreeState.h"
#include "UserDialogs.h"
#include "ViewLinks.h"
#include "XlsxExport.h"

namespace morvane {

namespace {

// The hourglass for the whole of a command, however it ends (the arrow with
// it while a run lets the window be used).
class TWaitCursor {
public:
    explicit TWaitCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~TWaitCursor() { Restore(); }
    void Restore() {
        if (active_) QApplication::restoreOverrideCursor();
        active_ = false;
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool active_ = true;
};

std::string LocalPath(const QString& fileName) { return CorePath(fileName); }

bool IsDatabaseFile(const QUrl& url) {
    return url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".1CD"), Qt::CaseInsensitive);
}

// How often the bytes line of a run is refreshed, and the table step at most.
constexpr int kRunLineMs = 250;
constexpr int kProgressMs = 40;
// The "Таблица" column grows to its longest name, up to this width.
constexpr int kNameColumnCap = 420;

} // namespace

TfrmMain::TfrmMain(const TVariant& variant, std::unique_ptr<TUserDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), variant_(variant), dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()),
      opener_(std::make_unique<TDesktopOpener>()), folders_(SystemExportFolders()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Размеры объектов базы"));
    setWindowIcon(QIcon(QStringLiteral(":/morvane/morvane.png")));
    setAcceptDrops(true);
    setMenuBar(new TMenuBar(this));

    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(body_);

    CreateTree();
    if (variant_.HasTreemap) {
        // The tree over the treemap of its rows and, in a tab beside it, the
        // fields of the current table; either half can be dragged shut.
        auto* split = new QSplitter(Qt::Vertical, body_);
        split->setObjectName(QStringLiteral("splTreemap"));
        split->addWidget(VST);
        auto* below = new QTabWidget(split);
        below->setObjectName(QStringLiteral("tabsBelowTree"));
        below->setDocumentMode(true);
        pnlTreemap = new TTreemapPanel(*VST, *VSTModel, analysis_, below);
        pnlTreemap->SetHiddenWithTree(split);
        below->addTab(pnlTreemap, QStringLiteral("Карта размеров"));
        if (variant_.HasFieldsPane)
            below->addTab(pnlFields = MakeFieldsPane(*this, below), QStringLiteral("Поля таблицы"));
        split->addWidget(below);
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        split->setSizes({1000, 1000});
        layout->addWidget(split, 1);
    } else if (variant_.HasFieldsPane) {
        layout->addWidget(AttachFieldsPane(*this, body_, pnlFields), 1);
    } else {
        layout->addWidget(VST, 1);
    }
    lblSpace = new QLabel(body_);
    lblSpace->setObjectName(QStringLiteral("lblSpace"));
    lblSpace->setContentsMargins(6, 3, 6, 3);
    lblSpace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSpace->hide();
    layout->addWidget(lblSpace);
    pnlBreakdown = new TBreakdownPanel(body_);
    layout->addWidget(pnlBreakdown);
    pnlAdvice = new TAdvicePanel(*this);
    if (variant_.HasMap) {
        pnlMap = new TMapPanel(body_);
        pnlMap->hide();
        layout->addWidget(pnlMap, 1);
    }
    CreateMenu();
    new TComparison(*this);
    new TViewLinks(*this); // the tree, the treemap and the page map in step
    CreateStatusBar();

    if (pnlFields)
        pnlFields->Export = [this](const QString& name,
                                   const std::function<void(const QString&, const std::string&)>& write) {
            RunCommand([&] {
                bool fellBack = false;
                const QString path = ExportPath(name, fellBack);
                write(path, LocalPath(lastFileName_));
                ExportWritten(path, fellBack);
            });
        };
    progressFlush_.setSingleShot(true);
    progressFlush_.setInterval(kProgressMs);
    connect(&progressFlush_, &QTimer::timeout, this, [this] { FlushProgress(); });
    runTimer_.setInterval(kRunLineMs);
    connect(&runTimer_, &QTimer::timeout, this, [this] { ShowRunBytes(); });

    resize(variant_.WindowSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), variant_.WindowSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TfrmMain::~TfrmMain() {
    // The views stop reading the rows before the analysis goes.
    if (pnlFields) pnlFields->ShowTable(nullptr, -1);
    VSTModel->SetTree(nullptr);
    if (pnlMap) pnlMap->SetMap(nullptr);
}

void TfrmMain::CreateTree() {
    VST = new TResultTree(body_);
    VST->setObjectName(QStringLiteral("VST"));
    VSTHeader = VST->Header();
    VSTModel = new TRowModel(variant_.ColumnCount, this);
    VST->setModel(VSTModel);
    for (int c = 0; c < variant_.ColumnCount; ++c) {
        VSTHeader->resizeSection(c, ColumnInfo(c).Width);
        if (ColumnInfo(c).MaxWidth > 0) VSTHeader->SetMaximumSectionSize(c, ColumnInfo(c).MaxWidth);
        VSTHeader->SetColumnOptions(c, {});
    }
    // The deleted-record columns start with the usual options, shown only
    // when the scan is on; the free-space column starts hidden.
    for (int c : variant_.DeletedColumns) VSTHeader->SetColumnOptions(c, {variant_.AnalyseDeleted, true, true});
    for (int c : variant_.AbsentColumns) VSTHeader->SetColumnOptions(c, {false, false, false});
    VSTHeader->SetColumnOptions(colFree, {false, true, true});
    // "Назначение" after "Объект 1С", "На диске" and "% файла" after "Всего".
    const auto& order = InitialColumnOrder();
    for (int visual = 0; visual < int(order.size()); ++visual)
        if (order[visual] < variant_.ColumnCount) VSTHeader->moveSection(VSTHeader->visualIndex(order[visual]), visual);
    VSTHeader->setSortIndicator(-1, Qt::AscendingOrder);
    connect(VSTHeader, &TTreeHeader::HeaderClick, this,
            [this](Qt::MouseButton button, int column) { RunCommand([&] { VSTHeaderClick(button, column); }); });

    mniCopy = new QAction(QStringLiteral("&Копировать"), VST);
    mniCopy->setObjectName(QStringLiteral("mniCopy"));
    mniCopy->setShortcut(QKeySequence::Copy);
    mniCopy->setShortcutContext(Qt::WidgetShortcut);
    VST->addAction(mniCopy);
    VST->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(mniCopy, &QAction::triggered, this, [this] { RunCommand([this] { CopySelection(); }); });
    connect(VST, &TResultTree::CopyRequested, this, [this] { RunCommand([this] { CopySelection(); }); });
}

// Every item has its Alt+letter (the letter after "&").
void TfrmMain::CreateMenu() {
    QMenuBar* bar = menuBar();
    N1 = bar->addAction(QStringLiteral("&Открыть"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N1->setShortcutContext(Qt::WindowShortcut);
    addAction(N1);
    connect(N1, &QAction::triggered, this, [this] { RunCommand([this] { N1Click(); }); });

    N2 = bar->addMenu(QStringLiteral("&Настройки"));
    N2->setObjectName(QStringLiteral("N2"));
    N4 = N2->addAction(QStringLiteral("&Разделять тысячи"));
    N4->setObjectName(QStringLiteral("N4"));
    N4->setCheckable(true);
    N4->setChecked(variant_.SeparateThousands);
    VSTModel->SetSeparateThousands(variant_.SeparateThousands);
    connect(N4, &QAction::triggered, this, [this] { RunCommand([this] { N4Click(); }); });
    N5 = N2->addAction(QStringLiteral("&Анализ удаленных записей (медленно!)"));
    N5->setObjectName(QStringLiteral("N5"));
    N5->setCheckable(true);
    N5->setChecked(variant_.AnalyseDeleted);
    connect(N5, &QAction::triggered, this, [this] { RunCommand([this] { N5Click(); }); });
    mniShowFree = N2->addAction(QStringLiteral("Показывать &свободное место"));
    mniShowFree->setObjectName(QStringLiteral("mniShowFree"));
    mniShowFree->setCheckable(true);
    mniShowFree->setChecked(false);
    connect(mniShowFree, &QAction::triggered, this, [this] { RunCommand([this] { mniShowFreeClick(); }); });

    N3 = bar->addMenu(QStringLiteral("&Экспорт"));
    N3->setObjectName(QStringLiteral("N3"));
    html1 = N3->addAction(QStringLiteral("-> &html"));
    html1->setObjectName(QStringLiteral("html1"));
    Word1 = N3->addAction(QStringLiteral("-> &Word"));
    Word1->setObjectName(QStringLiteral("Word1"));
    mniExportXLS = N3->addAction(QStringLiteral("-> &EXCEL"));
    mniExportXLS->setObjectName(QStringLiteral("mniExportXLS"));
    connect(html1, &QAction::triggered, this, [this] { RunCommand([this] { html1Click(); }); });
    connect(Word1, &QAction::triggered, this, [this] { RunCommand([this] { Word1Click(); }); });
    connect(mniExportXLS, &QAction::triggered, this, [this] { RunCommand([this] { mniExportXLSClick(); }); });

    if (variant_.HasMap) {
        mniCDmap = bar->addAction(QStringLiteral("&Карта 1СD"));
        mniCDmap->setObjectName(QStringLiteral("mniCDmap"));
        mniCDmap->setCheckable(true);
        mniCDmap->setVisible(false);
        connect(mniCDmap, &QAction::triggered, this, [this] { RunCommand([this] { mniCDmapClick(); }); });
    }

    mniAbout = bar->addAction(QStringLiteral("О &программе"));
    mniAbout->setObjectName(QStringLiteral("mniAbout"));
    connect(mniAbout, &QAction::triggered, this, [this] { RunCommand([this] { mniAboutClick(); }); });

    // Window shortcuts outside the menu.
    mniRerun = new QAction(QStringLiteral("Обновить"), this);
    mniRerun->setObjectName(QStringLiteral("mniRerun"));
    mniRerun->setShortcut(QKeySequence(Qt::Key_F5));
    mniRerun->setShortcutContext(Qt::WindowShortcut);
    addAction(mniRerun);
    connect(mniRerun, &QAction::triggered, this, [this] { RunCommand([this] { mniRerunClick(); }); });
    mniCancel = new QAction(QStringLiteral("Отмена"), this);
    mniCancel->setObjectName(QStringLiteral("mniCancel"));
    mniCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    mniCancel->setShortcutContext(Qt::WindowShortcut);
    mniCancel->setEnabled(false);
    addAction(mniCancel);
    connect(mniCancel, &QAction::triggered, this, [this] { CancelAnalysis(); });
}

QString TfrmMain::AboutText() const {
    return variant_.ProgramName + QStringLiteral(" ") + QStringLiteral(MORVANE_VERSION) +
           QStringLiteral("\nРазмеры объектов файловой базы 1С:Предприятия 8 (*.1CD)\n\n") + LicenceText();
}

void TfrmMain::mniAboutClick() { dialogs_->ShowMessage(this, AboutText()); }

void TfrmMain::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    StatusText = new QLabel(bar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setMinimumWidth(200);
    bar->addWidget(StatusText, 1);
    ProgressBar = new QProgressBar(bar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    StatusBytes = new QLabel(bar);
    StatusBytes->setObjectName(QStringLiteral("StatusBytes"));
    StatusBytes->hide();
    bar->addPermanentWidget(StatusBytes);
    ProgressBar->setFixedWidth(320);
    // "12 из 250": tables built of all.
    ProgressBar->setTextVisible(true);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    bar->addPermanentWidget(ProgressBar);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), bar);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Остановить анализ (Esc)"));
    btnCancel->setFocusPolicy(Qt::NoFocus);
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelAnalysis(); });
    bar->addPermanentWidget(btnCancel);
    bar->hide();
}

void TfrmMain::RunCommand(const std::function<void()>& command) {
    RunGuarded(command, [this](const QString& message) { ApplicationError(message); });
}

void TfrmMain::ApplicationError(const QString& message) {
    const QString text = RussianSystemErrors(message);
    // A run that failed leaves no rows: the picture says why.
    if (pnlTreemap && (!VSTModel->Tree() || VSTModel->Tree()->Empty())) pnlTreemap->ShowFailure(text);
    dialogs_->ShowError(this, text);
}

void TfrmMain::OpenLater(const QString& fileName) {
    QMetaObject::invokeMethod(
        this, [this, fileName] { RunCommand([&] { LoadDatabase(fileName); }); }, Qt::QueuedConnection);
}

void TfrmMain::N1Click() {
    const QString file = dialogs_->AskDatabaseFile(this);
    if (file.isEmpty()) return;
    LoadDatabase(QFileInfo(file).absoluteFilePath());
}

void TfrmMain::LoadDatabase(const QString& fileName) {
    if (running_) return; // a run never starts inside another
    running_ = true;
    struct TRunning {
        bool& flag;
        ~TRunning() { flag = false; }
    } runningGuard{running_};

    lastFileName_ = fileName;
    const bool sameFile = !shownFileName_.isEmpty() && shownFileName_ == fileName;

    TAnalysisRun run(sourceFactory_, fileName, N5->isChecked(), threads_);
    // Queued to run itself: what is still pending when it goes, goes with it.
    connect(&run, &TAnalysisRun::ProgressStep, &run,
            [this](const QString& text, int position, int maximum) { ShowProgress(text, position, maximum); });
    connect(&run, &TAnalysisRun::StatusStep, &run, [this](const QString& text) { ShowStatus(text); });
    QEventLoop loop;
    connect(&run, &TAnalysisRun::Finished, &loop, &QEventLoop::quit);
    {
        TWaitCursor wait(Qt::BusyCursor);
        run_ = &run;
        struct TEnd {
            TfrmMain& form;
            ~TEnd() {
                form.run_ = nullptr;
                form.runTimer_.stop();
                form.progressFlush_.stop();
                form.SetRunCommandsEnabled(true);
            }
        } end{*this};
        SetRunCommandsEnabled(false);
        BeginRunStatus();
        run.Start();
        runTimer_.start();
        loop.exec();
        // The loop also ends when the application quits: the run stops then.
        if (run.Outcome() == TAnalysisRun::TOutcome::Running) run.Cancel();
        run.Wait();
    }
    if (closePending_) {
        closePending_ = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }

    switch (run.Outcome()) {
    case TAnalysisRun::TOutcome::Done: {
        // Run again on the file shown: the user's expansion, selection, sort
        // and scroll position (as they are now: the tree stayed usable during
        // the run) come back with the new rows.
        std::unique_ptr<TTreeState> kept;
        if (sameFile) {
            kept = std::make_unique<TTreeState>(SaveTreeState(*VST, *VSTModel));
            kept->SortColumn = sortColumn_;
            kept->SortDescending = sortDescending_;
        }
        ShowResults(run.TakeResult(), kept.get());
        return;
    }
    case TAnalysisRun::TOutcome::Running:
    case TAnalysisRun::TOutcome::Cancelled:
        // Nothing changes but the status line. A rerun (F5, N5) means the
        // file shown, or with none shown the file that was cancelled.
        lastFileName_ = shownFileName_.isEmpty() ? fileName : shownFileName_;
        ProgressBar->hide();
        StatusBytes->hide();
        btnCancel->hide();
        StatusText->setText(QStringLiteral("Анализ отменён"));
        statusBar()->show();
        return;
    case TAnalysisRun::TOutcome::BadHeader:
        ClearResults();
        if (pnlTreemap) pnlTreemap->ShowFailure(QStringLiteral("Ошибка чтения БД"));
        dialogs_->ShowError(this, QStringLiteral("Ошибка чтения БД"));
        return;
    case TAnalysisRun::TOutcome::Failed:
        ClearResults();
        if (run.Error()) std::rethrow_exception(run.Error());
        return;
    }
}

void TfrmMain::CancelAnalysis() {
    if (mapBuild_) {
        mapBuild_->Cancel();
        btnCancel->setEnabled(false);
        return;
    }
    if (!run_) return;
    run_->Cancel();
    StatusText->setText(QStringLiteral("Отмена анализа…"));
    btnCancel->setEnabled(false);
}

void TfrmMain::mniRerunClick() {
    if (!lastFileName_.isEmpty()) LoadDatabase(lastFileName_);
}

void TfrmMain::SetRunCommandsEnabled(bool enabled) {
    for (QAction* a : {N1, N5, mniRerun, N3->menuAction(), mniCDmap})
        if (a) a->setEnabled(enabled);
    mniCancel->setEnabled(!enabled);
}

void TfrmMain::BeginRunStatus() {
    StatusText->setText(QStringLiteral("Открытие ") + QDir::toNativeSeparators(lastFileName_));
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    ProgressBar->setFormat(QString());
    ProgressBar->show();
    StatusBytes->clear();
    StatusBytes->show();
    btnCancel->setEnabled(true);
    btnCancel->show();
    statusBar()->show();
}

void TfrmMain::ShowRunBytes() {
    if (!run_) return;
    const uint64_t size = run_->FileSize();
    const uint64_t read = std::min(run_->BytesRead(), size);
    if (size == 0) return;
    QString line =
        QStringLiteral("прочитано %1 из %2")
            .arg(QString::fromStdString(FormatBinarySize(read)), QString::fromStdString(FormatBinarySize(size)));
    const qint64 ms = run_->ElapsedMs();
    if (ms >= 1000 && read > 0) {
        const double rate = double(read) * 1000.0 / double(ms);
        line += QStringLiteral(", %1/с").arg(QString::fromStdString(FormatBinarySize(uint64_t(rate))));
        // The scan reads the record data of every table, not the whole file:
        // what is left of the file bounds the time from above.
        const double left = double(size - read) / rate;
        if (run_->AnalyseDeleted() && left >= 1.0)
            line += QStringLiteral(", осталось не более %1")
                        .arg(QString::fromStdString(FormatDuration(uint64_t(left + 0.5))));
    }
    StatusBytes->setText(line);
}

void TfrmMain::ShowResults(std::unique_ptr<TAnalysis> result, const TTreeState* kept) {
    const bool sameFile = kept != nullptr;
    if (pnlFields) pnlFields->ShowTable(nullptr, -1);
    VSTModel->SetTree(nullptr);
    // The run's analysis moves into the window's own, so that views holding
    // the window's analysis see the new one.
    analysis_ = std::move(*result);
    analysis_.OnProgress = {};
    analysis_.OnStatus = {};
    shownFileName_ = lastFileName_;
    setWindowTitle(QStringLiteral("Размеры таблиц: ") + QDir::toNativeSeparators(shownFileName_));
    VSTModel->SetTree(&analysis_.Rows());
    if (sameFile) {
        sortColumn_ = kept->SortColumn;
        sortDescending_ = kept->SortDescending;
    } else {
        sortColumn_ = colTotal;
        sortDescending_ = true;
    }
    // The rows come sorted by "Всего" descending; -1 keeps that order.
    VSTModel->SortBy(sortColumn_, sortDescending_);
    VSTHeader->setSortIndicator(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (sameFile)
        RestoreTreeState(*VST, *VSTModel, *kept);
    else
        FitNameColumn();
    statusBar()->hide();
    if (mniCDmap) mniCDmap->setVisible(true);
    ShowSpaceSummary();
    MapFollowsTree();
    emit ResultsShown();
    // A file cut short still shows what it holds; the tables beyond its end
    // carry their errors.
    if (analysis_.Manager() && !analysis_.Manager()->Truncation.empty())
        dialogs_->ShowMessage(this, QString::fromStdString(analysis_.Manager()->Truncation));
}

void TfrmMain::ClearResults() {
    if (pnlFields) pnlFields->ShowTable(nullptr, -1);
    VSTModel->SetTree(nullptr);
    analysis_ = TAnalysis();
    VSTModel->SetTree(&analysis_.Rows());
    shownFileName_.clear();
    sortColumn_ = -1;
    sortDescending_ = false;
    VSTHeader->setSortIndicator(-1, Qt::AscendingOrder);
    lblSpace->clear();
    lblSpace->hide();
    pnlBreakdown->ShowBreakdown(nullptr, false);
    pnlBreakdown->hide();
    statusBar()->hide();
    MapFollowsTree();
    emit ResultsCleared();
}

void TfrmMain::FitNameColumn() {
    const int wanted = VST->ContentWidth(colTable);
    VSTHeader->resizeSection(colTable, std::clamp(wanted, ColumnInfo(colTable).Width, kNameColumnCap));
}

void TfrmMain::ShowSpaceSummary() {
    // The file's parts: also without the scan.
    pnlBreakdown->ShowBreakdown(analysis_.Breakdown(), N4->isChecked());
    pnlBreakdown->setVisible(analysis_.Breakdown() && !VST->isHidden());
    const TSpaceReport* space = analysis_.Space();
    if (!space) {
        lblSpace->clear();
        lblSpace->hide();
        return;
    }
    // What a compaction gives back heads the summary.
    lblSpace->setText(QString::fromStdString(ReclaimLine(ReclaimableOf(analysis_)) + "\n" +
                                             SpaceSummaryLine(*space, N4->isChecked())));
    // Under the tree: hidden with it while the map is shown.
    lblSpace->setVisible(!VST->isHidden());
}

void TfrmMain::ShowProgress(const QString& text, int position, int maximum) {
    // Tables that take no time come in bursts of thousands: the widgets take
    // the latest step at most every kProgressMs (the first and the last step
    // at once), so that drawing them never holds the window up.
    pendingProgress_ = {text, position, maximum};
    const bool now =
        position <= 0 || position >= maximum || !sinceProgress_.isValid() || sinceProgress_.elapsed() >= kProgressMs;
    if (now)
        FlushProgress();
    else if (!progressFlush_.isActive())
        progressFlush_.start();
    emit ProgressStepShown(text, position, maximum > 0 ? std::max(maximum, 1) : maximum);
}

void TfrmMain::FlushProgress() {
    progressFlush_.stop();
    sinceProgress_.start();
    const auto& [text, position, maximum] = pendingProgress_;
    if (statusBar()->isHidden()) statusBar()->show();
    StatusText->setText(text);
    // A range of 0 .. 0 would make the bar a busy indicator.
    ProgressBar->setRange(0, std::max(maximum, 1));
    ProgressBar->setValue(position);
    ProgressBar->setFormat(QStringLiteral("%1 из %2").arg(position + 1).arg(std::max(maximum, 0) + 1));
    ProgressBar->show();
}

void TfrmMain::ShowStatus(const QString& text) {
    progressFlush_.stop(); // the tables are done: no step is drawn after this
    ProgressBar->hide();
    StatusText->setText(text);
    emit StatusShown(StatusText->text());
}

void TfrmMain::N4Click() {
    VSTModel->SetSeparateThousands(N4->isChecked());
    if (pnlFields) pnlFields->SetSeparateThousands(N4->isChecked());
    if (!lblSpace->text().isEmpty() || !pnlBreakdown->text().isEmpty()) ShowSpaceSummary();
}

void TfrmMain::mniShowFreeClick() { VSTHeader->SetColumnOptions(colFree, {mniShowFree->isChecked(), true, true}); }

void TfrmMain::SetDeletedColumnsShown(bool shown) {
    // Shown again, the columns can be resized but neither clicked nor dragged.
    for (int c : variant_.DeletedColumns) VSTHeader->SetColumnOptions(c, {shown, false, false});
}

void TfrmMain::N5Click() {
    SetDeletedColumnsShown(N5->isChecked());
    mniRerunClick();
}

void TfrmMain::VSTHeaderClick(Qt::MouseButton button, int column) {
    if (button != Qt::LeftButton) return;
    if (column < 0 && !variant_.NoColumnClickSorts) return;
    sortColumn_ = column;
    sortDescending_ = !sortDescending_;
    // A click on no column sorts with every row equal: the order stays.
    VSTModel->SortBy(column, sortDescending_);
    VSTHeader->setSortIndicator(column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmMain::mniCDmapClick() {
    if (!mniCDmap || !pnlMap) return;
    const bool shown = mniCDmap->isChecked();
    VST->setVisible(!shown);
    if (pnlFields && !pnlTreemap) pnlFields->parentWidget()->setVisible(!shown); // the tree's splitter
    lblSpace->setVisible(!shown && !lblSpace->text().isEmpty());
    pnlBreakdown->setVisible(!shown && !pnlBreakdown->text().isEmpty());
    pnlMap->setVisible(shown);
    if (!shown) return;
    // Only ever the map of the file the tree shows.
    if (shownFileName_.isEmpty()) {
        if (!map_) dialogs_->ShowMessage(this, QStringLiteral("Вначале нужно открыть базу"));
        return;
    }
    if (map_ && map_->FileName() == LocalPath(shownFileName_)) return;
    BuildMap();
}

void TfrmMain::MapFollowsTree() {
    if (!pnlMap) return;
    if (map_ && (shownFileName_.isEmpty() || map_->FileName() != LocalPath(shownFileName_))) {
        pnlMap->SetMap(nullptr);
        pnlMap->SetFileName(QString());
        map_.reset();
        SizeMapGrid();
    }
    if (!map_ && !shownFileName_.isEmpty() && mniCDmap && mniCDmap->isChecked()) BuildMap();
}

void TfrmMain::BuildMap() {
    pnlMap->SetMap(nullptr);
    map_.reset();
    auto map = std::make_unique<TDBMap>(LocalPath(shownFileName_));
    // A page's owner is named as the tree names it.
    map->SetOwnerText([this](const std::string& table) { return analysis_.OwnerText(table); });
    pnlMap->SetFileName(shownFileName_);
    // On a worker, while this waits in a local event loop as a run does: the
    // window paints and Esc or "Отмена" stops the build. The analysis that
    // fills the tree has opened the file and read its tables: the map takes
    // them from there, and nothing replaces that analysis meanwhile.
    TMapBuild build(std::move(map), analysis_.Manager());
    QEventLoop loop;
    connect(&build, &TMapBuild::Finished, &loop, &QEventLoop::quit);
    QTimer progress;
    progress.setInterval(kRunLineMs);
    connect(&progress, &QTimer::timeout, this, [this, &build] {
        if (build.Tables() == 0) return;
        StatusText->setText(
            QStringLiteral("Построение карты страниц: таблица %1 из %2").arg(build.TablesDone()).arg(build.Tables()));
        ProgressBar->setRange(0, int(build.Tables()));
        ProgressBar->setValue(int(build.TablesDone()));
    });
    {
        TWaitCursor wait(Qt::BusyCursor);
        running_ = true;
        mapBuild_ = &build;
        struct TEnd {
            TfrmMain& form;
            ~TEnd() {
                form.mapBuild_ = nullptr;
                form.running_ = false;
                form.SetRunCommandsEnabled(true);
                form.ProgressBar->hide();
                form.btnCancel->hide();
            }
        } end{*this};
        SetRunCommandsEnabled(false);
        StatusText->setText(QStringLiteral("Построение карты страниц…"));
        ProgressBar->setRange(0, 0);
        ProgressBar->setFormat(QString());
        ProgressBar->show();
        StatusBytes->hide();
        btnCancel->setEnabled(true);
        btnCancel->show();
        statusBar()->show();
        build.Start();
        progress.start();
        loop.exec();
        // The loop also ends when the application quits: the build stops then.
        if (build.Outcome() == TMapBuild::TOutcome::Running) build.Cancel();
        build.Wait();
    }
    if (closePending_) {
        closePending_ = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    // A map that failed keeps what it marked and is not built again.
    if (build.Outcome() != TMapBuild::TOutcome::Cancelled) map_ = build.Take();
    pnlMap->SetMap(map_.get());
    SizeMapGrid();
    switch (build.Outcome()) {
    case TMapBuild::TOutcome::Cancelled: StatusText->setText(QStringLiteral("Построение карты отменено")); return;
    case TMapBuild::TOutcome::Failed:
        statusBar()->hide();
        if (build.Error()) std::rethrow_exception(build.Error());
        return;
    default: statusBar()->hide(); return;
    }
}

void TfrmMain::SetFileOpener(std::unique_ptr<TFileOpener> opener) {
    opener_ = opener ? std::move(opener) : std::make_unique<TDesktopOpener>();
}

TTreeExportSettings TfrmMain::ExportSettings() const {
    TTreeExportSettings settings{variant_.PlainExports, shownFileName_.toStdString()};
    settings.AnalysedAt = analysis_.AnalysedAt();
    settings.Summary = FileSummary(analysis_.Space(), analysis_.Breakdown());
    pnlAdvice->AddToExport(settings);
    return settings;
}

QString TfrmMain::ExportPath(const QString& name, bool& fellBack) const {
    const TExportTarget target = ChooseExportFolder(folders_);
    fellBack = target.FellBack;
    const QString path = QDir(target.Folder).filePath(name);
    // An earlier export is replaced without asking; the status line says so.
    exportReplaces_ = QFileInfo::exists(path);
    return path;
}

void TfrmMain::ExportWritten(const QString& path, bool fellBack) {
    const QString done = exportReplaces_ ? QStringLiteral("заменён") : QStringLiteral("сохранён");
    const QString where = QDir::toNativeSeparators(path);
    ProgressBar->hide();
    StatusBytes->hide();
    btnCancel->hide();
    StatusText->setText(fellBack ? QStringLiteral("Папка программы недоступна для записи, файл ") + done +
                                       QStringLiteral(": ") + where
                                 : QStringLiteral("Файл ") + done + QStringLiteral(": ") + where);
    statusBar()->show();
    if (opener_->Open(path)) return;
    const QFileInfo info(path);
    if (dialogs_->AskYesNo(this, QStringLiteral("Нет программы, которая открыла бы файл «") + info.fileName() +
                                     QStringLiteral("».\nОткрыть папку, в которой он сохранён?\n\n") + where))
        opener_->Open(info.absolutePath());
}

void TfrmMain::html1Click() {
    bool fellBack = false;
    const QString path = ExportPath(QStringLiteral("Export.html"), fellBack);
    TExportView view = TreeExportView(*VST, *VSTModel, ExportSettings());
    if (pnlTreemap) view.Picture = pnlTreemap->SvgPicture();
    WriteExportFile(path, RenderHtml(view), LocalPath(lastFileName_));
    ExportWritten(path, fellBack);
}

void TfrmMain::Word1Click() {
    bool fellBack = false;
    const QString path = ExportPath(QStringLiteral("Export.RTF"), fellBack);
    WriteExportFile(path, RenderRtf(TreeExportView(*VST, *VSTModel, ExportSettings()), MeasureOf(QLocale::system())),
                    LocalPath(lastFileName_));
    ExportWritten(path, fellBack);
}

void TfrmMain::mniExportXLSClick() {
    if (!VSTModel->Tree() || VSTModel->Tree()->Empty()) return;
    TWaitCursor wait;
    bool fellBack = false;
    const QString path = ExportPath(QStringLiteral("Export.xlsx"), fellBack);
    // Written to a temporary file beside the target, which then replaces it:
    // a failed export leaves no half workbook.
    const TExportView view = TreeExportView(*VST, *VSTModel, ExportSettings());
    WriteExportFileWith(path, LocalPath(lastFileName_),
                        [&](const std::string& temporary) { WriteXlsx(view, temporary); });
    wait.Restore();
    ExportWritten(path, fellBack);
}

void TfrmMain::CopySelection() {
    const TExportView view = SelectionExportView(*VST, *VSTModel, ExportSettings());
    if (view.Rows.empty()) return;
    // The CSV separator follows the program's locale (the system's unless a
    // default was set), the page size the system's measurement units.
    QGuiApplication::clipboard()->setMimeData(
        RowsMimeData(view, ListSeparatorOf(QLocale()), MeasureOf(QLocale::system())).release());
}

void TfrmMain::SizeMapGrid() {
    if (pnlMap) pnlMap->SizeMapGrid();
}

void TfrmMain::FormResize() { SizeMapGrid(); }

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A run under way stops first; the window closes once it has.
    if (running_) {
        closePending_ = true;
        CancelAnalysis();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() && !mime->urls().isEmpty() && IsDatabaseFile(mime->urls().constFirst()))
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasUrls() || mime->urls().isEmpty() || !IsDatabaseFile(mime->urls().constFirst())) return;
    event->acceptProposedAction();
    OpenLater(mime->urls().constFirst().toLocalFile());
}

} // namespace morvane
