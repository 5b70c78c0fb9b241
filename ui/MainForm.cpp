#include "MainForm.h"

#include <cmath>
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
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "AdvicePanel.h"
#include "BreakdownPanel.h"
#include "ChangeNotice.h"
#include "ClipboardFormats.h"
#include "ColumnFit.h"
#include "CorePath.h"
#include "Licences.h"
#include "Comparison.h"
#include "DBMap.h"
#include "FileBreakdown.h"
#include "FormatNumber.h"
#include "ErrorHandler.h"
#include "FieldsPane.h"
#include "FieldsPaneHookup.h"
#include "ExportLocale.h"
#include "ExportSummary.h"
#include "HtmlExport.h"
#include "KindTotalsPane.h"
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
#include "TextExport.h"
#include "TreeExport.h"
#include "TreeFilter.h"
#include "TreeHeader.h"
#include "TreemapPanel.h"
#include "TreemapView.h"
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
// The bar between the tree and the panes below it, wide enough to grab.
constexpr int kSplitterHandle = 7;
// How long "Файл сохранён: …" stays before the line of the run comes back.
constexpr int kSavedLineMs = 15000;
const QString kTitle = QStringLiteral("Размеры объектов базы");

} // namespace

TfrmMain::TfrmMain(const TVariant& variant, std::unique_ptr<TUserDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), variant_(variant), dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()),
      opener_(std::make_unique<TDesktopOpener>()), folders_(SystemExportFolders()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(QStringLiteral(":/morvane/morvane.png")));
    setAcceptDrops(true);
    setMenuBar(new TMenuBar(this));

    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(body_);
    pnlChange = new TChangeNotice(body_);
    layout->addWidget(pnlChange);

    CreateTree();
    pnlFilter = new TTreeFilter(*VST, *VSTModel, body_);
    layout->addWidget(pnlFilter);
    fit_ = new TColumnFit(*VST, {colObject, colPurpose}, {ColumnInfo(colObject).MaxWidth, 0});
    if (variant_.HasTreemap) {
        // The tree over the treemap of its rows and, in a tab beside it, the
        // fields of the current table; either half can be dragged shut.
        auto* split = splTree = new QSplitter(Qt::Vertical, body_);
        split->setObjectName(QStringLiteral("splTreemap"));
        split->setHandleWidth(kSplitterHandle);
        split->addWidget(VST);
        auto* below = new QTabWidget(split);
        below->setObjectName(QStringLiteral("tabsBelowTree"));
        below->setDocumentMode(true);
        pnlTreemap = new TTreemapPanel(*VST, *VSTModel, analysis_, below);
        pnlTreemap->SetHiddenWithTree(split);
        below->addTab(pnlTreemap, QStringLiteral("Карта размеров"));
        if (variant_.HasFieldsPane)
            below->addTab(pnlFields = MakeFieldsPane(*this, below), QStringLiteral("Поля таблицы"));
        below->addTab(pnlKinds = new TKindTotalsPane(below), QStringLiteral("По видам"));
        split->addWidget(below);
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        split->setSizes({1000, 1000});
        layout->addWidget(split, 1);
    } else if (variant_.HasFieldsPane) {
        QWidget* split = AttachFieldsPane(*this, body_, pnlFields);
        splTree = qobject_cast<QSplitter*>(split);
        if (splTree) splTree->setHandleWidth(kSplitterHandle);
        layout->addWidget(split, 1);
    } else {
        layout->addWidget(VST, 1);
    }
    // The file's lines under the tree (free space, advice, parts) take at
    // most a quarter of the window's height and scroll beyond it, so that
    // the tree and the treemap keep their room on a small screen.
    scrFileInfo = new QScrollArea(body_);
    scrFileInfo->setObjectName(QStringLiteral("scrFileInfo"));
    scrFileInfo->setFrameShape(QFrame::NoFrame);
    scrFileInfo->setWidgetResizable(true);
    scrFileInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* info = new QWidget(scrFileInfo);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    lblSpace = new QLabel(info);
    lblSpace->setObjectName(QStringLiteral("lblSpace"));
    lblSpace->setContentsMargins(6, 3, 6, 3);
    lblSpace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSpace->setWordWrap(true);
    lblSpace->hide();
    infoLayout->addWidget(lblSpace);
    pnlBreakdown = new TBreakdownPanel(info);
    infoLayout->addWidget(pnlBreakdown);
    scrFileInfo->setWidget(info);
    layout->addWidget(scrFileInfo);
    pnlAdvice = new TAdvicePanel(*this);
    if (variant_.HasMap) {
        pnlMap = new TMapPanel(body_);
        pnlMap->hide();
        layout->addWidget(pnlMap, 1);
    }
    CreateMenu();
    connect(pnlChange, &TChangeNotice::Retry, mniRerun, &QAction::trigger);
    new TComparison(*this);
    new TViewLinks(*this); // the tree, the treemap and the page map in step
    // Last in the "Экспорт" menu: the flat table for spreadsheets.
    mniExportFlat = N3->addAction(QStringLiteral("Excel (&таблица)…"));
    mniExportFlat->setObjectName(QStringLiteral("mniExportFlat"));
    connect(mniExportFlat, &QAction::triggered, this, [this] { RunCommand([this] { mniExportFlatClick(); }); });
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

    savedTimer_.setSingleShot(true);
    savedTimer_.setInterval(kSavedLineMs);
    connect(&savedTimer_, &QTimer::timeout, this, [this] {
        StatusText->setText(readyText_);
        if (readyText_.isEmpty()) statusBar()->hide();
    });
    if (pnlTreemap)
        connect(pnlFilter, &TTreeFilter::FilterChanged, this, [this] {
            pnlTreemap->View()->SetShown(
                pnlFilter->Active()
                    ? std::function<bool(const TRowNode*)>([this](const TRowNode* n) { return pnlFilter->Matches(n); })
                    : std::function<bool(const TRowNode*)>());
        });

    prefs_ = DefaultWindowState(variant_);
    ApplyWindowState(prefs_);
    FillRecentMenu();
}

QSize TfrmMain::StartSize(const TVariant& variant, const QRect& available) {
    // Room for the window's frame and title bar, which the size leaves out.
    const QSize room = available.size() - QSize(16, 40);
    return variant.WindowSize.boundedTo(room.expandedTo(QSize(640, 480)));
}

TfrmMain::~TfrmMain() {
    SaveSettings();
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
    // "Открыть": the open dialog, then the files opened last.
    mnuOpen = bar->addMenu(QStringLiteral("&Открыть"));
    mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    N1 = mnuOpen->addAction(QStringLiteral("&Открыть файл…"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N1->setShortcutContext(Qt::WindowShortcut);
    addAction(N1);
    connect(N1, &QAction::triggered, this, [this] { RunCommand([this] { N1Click(); }); });
    mniClearRecent = new QAction(QStringLiteral("О&чистить список"), this);
    mniClearRecent->setObjectName(QStringLiteral("mniClearRecent"));
    connect(mniClearRecent, &QAction::triggered, this, [this] {
        prefs_.RecentFiles.clear();
        FillRecentMenu();
        SaveSettings();
    });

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
    N2->addSeparator();
    mniResetSettings = N2->addAction(QStringLiteral("С&бросить настройки"));
    mniResetSettings->setObjectName(QStringLiteral("mniResetSettings"));
    connect(mniResetSettings, &QAction::triggered, this, [this] { RunCommand([this] { ResetSettings(); }); });

    N3 = bar->addMenu(QStringLiteral("&Экспорт"));
    N3->setObjectName(QStringLiteral("N3"));
    html1 = N3->addAction(QStringLiteral("&HTML…"));
    html1->setObjectName(QStringLiteral("html1"));
    Word1 = N3->addAction(QStringLiteral("&RTF (Word)…"));
    Word1->setObjectName(QStringLiteral("Word1"));
    mniExportXLS = N3->addAction(QStringLiteral("&Excel…"));
    mniExportXLS->setObjectName(QStringLiteral("mniExportXLS"));
    mniExportCsv = N3->addAction(QStringLiteral("&CSV…"));
    mniExportCsv->setObjectName(QStringLiteral("mniExportCsv"));
    connect(mniExportCsv, &QAction::triggered, this, [this] { RunCommand([this] { mniExportCsvClick(); }); });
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
    mniFind = new QAction(QStringLiteral("Найти"), this);
    mniFind->setObjectName(QStringLiteral("mniFind"));
    mniFind->setShortcut(QKeySequence::Find);
    mniFind->setShortcutContext(Qt::WindowShortcut);
    addAction(mniFind);
    connect(mniFind, &QAction::triggered, this, [this] { pnlFilter->Focus(); });
}

void TfrmMain::FillRecentMenu() {
    for (QAction* a : mnuOpen->actions()) {
        if (a == N1 || a == mniClearRecent) continue;
        mnuOpen->removeAction(a);
        a->deleteLater(); // the separators and the files' items are the menu's own
    }
    mnuOpen->removeAction(mniClearRecent);
    if (prefs_.RecentFiles.isEmpty()) return;
    mnuOpen->addSeparator();
    int n = 0;
    for (const QString& file : prefs_.RecentFiles) {
        ++n;
        // &1 .. &9, then 1&0; a file that is gone is named so and not offered.
        const QString key = n < 10 ? QStringLiteral("&%1").arg(n) : QStringLiteral("1&0");
        const bool there = QFileInfo::exists(file);
        QString text = key + QStringLiteral("  ") + QDir::toNativeSeparators(file);
        if (!there) text += QStringLiteral("  (файл не найден)");
        auto* a = new QAction(text, mnuOpen);
        a->setObjectName(QStringLiteral("mniRecent"));
        a->setData(file);
        a->setEnabled(there);
        connect(a, &QAction::triggered, this, [this, file] { RunCommand([&] { LoadDatabase(file); }); });
        mnuOpen->addAction(a);
    }
    mnuOpen->addSeparator();
    mnuOpen->addAction(mniClearRecent);
}

void TfrmMain::AddRecentFile(const QString& file) {
    prefs_.RecentFiles = WithRecentFile(prefs_.RecentFiles, file);
    FillRecentMenu();
    SaveSettings();
}

void TfrmMain::RememberFolder(const QString& key, const QString& file) {
    if (file.isEmpty()) return;
    prefs_.Folders[key] = QFileInfo(file).absolutePath();
}

void TfrmMain::SetSettings(std::shared_ptr<QSettings> settings) {
    settings_ = std::move(settings);
    if (!settings_) return;
    prefs_ = ReadWindowState(*settings_, variant_);
    ApplyWindowState(prefs_);
    FillRecentMenu();
}

void TfrmMain::ApplyWindowState(const TWindowState& state) {
    N4->setChecked(state.SeparateThousands);
    VSTModel->SetSeparateThousands(state.SeparateThousands);
    if (pnlFields) pnlFields->SetSeparateThousands(state.SeparateThousands);
    N5->setChecked(state.AnalyseDeleted);
    for (int c : variant_.DeletedColumns) {
        // Columns shown at start keep their options; switched on later,
        // they are shown as the switch shows them.
        const bool atStart = state.AnalyseDeleted == variant_.AnalyseDeleted;
        VSTHeader->SetColumnOptions(c, {state.AnalyseDeleted, atStart, atStart});
    }
    mniShowFree->setChecked(state.ShowFree);
    mniShowFreeClick();
    if (pnlTreemap) pnlTreemap->SetMeasure(static_cast<TTreemapMeasure>(std::clamp(state.Measure, 0, 2)));
    if (state.Geometry.isEmpty() || !restoreGeometry(state.Geometry)) {
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        resize(StartSize(variant_, available));
        QRect frame(QPoint(), size() + QSize(0, 30));
        frame.moveCenter(available.center());
        move(QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    }
    if (!state.State.isEmpty()) restoreState(state.State);
    if (splTree) {
        if (state.Splitter.isEmpty() || !splTree->restoreState(state.Splitter)) splTree->setSizes({1200, 800});
    }
}

void TfrmMain::SaveSettings() {
    if (!settings_) return;
    prefs_.SeparateThousands = N4->isChecked();
    prefs_.AnalyseDeleted = N5->isChecked();
    prefs_.ShowFree = mniShowFree->isChecked();
    prefs_.Geometry = saveGeometry();
    prefs_.State = saveState();
    if (splTree) prefs_.Splitter = splTree->saveState();
    if (pnlTreemap) prefs_.Measure = int(pnlTreemap->Measure());
    WriteWindowState(*settings_, prefs_);
}

void TfrmMain::ResetSettings() {
    if (settings_) {
        settings_->clear();
        settings_->sync();
    }
    const bool deletedBefore = N5->isChecked();
    prefs_ = DefaultWindowState(variant_);
    ApplyWindowState(prefs_);
    FillRecentMenu();
    StatusText->setText(QStringLiteral("Настройки сброшены"));
    statusBar()->show();
    // The rows follow the deleted-record switch, as when it is switched.
    if (N5->isChecked() != deletedBefore && !shownFileName_.isEmpty()) mniRerunClick();
}

void TfrmMain::ShowTitle(const QString& fileName) {
    setWindowTitle(fileName.isEmpty() ? kTitle
                                      : QStringLiteral("Размеры таблиц: ") + QDir::toNativeSeparators(fileName));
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
    const QString file = dialogs_->AskDatabaseFile(this, LastFolder(QStringLiteral("open")));
    if (file.isEmpty()) return;
    RememberFolder(QStringLiteral("open"), file);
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
    // The file is named from the start; the previous rows stay until the new
    // ones come, and the picture says a run goes on when it has none.
    ShowTitle(fileName);
    savedTimer_.stop();
    if (pnlTreemap) pnlTreemap->SetBusy(true);
    struct TBusy {
        TTreemapPanel* panel;
        ~TBusy() {
            if (panel) panel->SetBusy(false);
        }
    } busy{pnlTreemap};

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
        const qint64 ms = run.ElapsedMs();
        AddRecentFile(fileName);
        ShowResults(run.TakeResult(), kept.get());
        ShowReady(ms);
        return;
    }
    case TAnalysisRun::TOutcome::Running:
    case TAnalysisRun::TOutcome::Cancelled:
        // Nothing changes but the status line. A rerun (F5, N5) means the
        // file shown, or with none shown the file that was cancelled.
        lastFileName_ = shownFileName_.isEmpty() ? fileName : shownFileName_;
        ShowTitle(shownFileName_);
        ProgressBar->hide();
        StatusBytes->hide();
        btnCancel->hide();
        StatusText->setText(QStringLiteral("Анализ отменён"));
        statusBar()->show();
        return;
    case TAnalysisRun::TOutcome::BadHeader: {
        const std::unique_ptr<TAnalysis> failed = run.TakeResult();
        const std::string why = failed ? failed->HeaderFailure() : std::string();
        KeepShownAfterFailure(fileName, why.empty() ? QStringLiteral("Ошибка чтения БД") : QString::fromStdString(why));
        return;
    }
    case TAnalysisRun::TOutcome::Failed:
        KeepShownAfterFailure(fileName, QString());
        if (run.Error()) std::rethrow_exception(run.Error());
        return;
    }
}

void TfrmMain::KeepShownAfterFailure(const QString& fileName, const QString& message) {
    // A rerun (F5, the switches) means the file shown; with none shown, the
    // file that failed, so that it can be tried again.
    lastFileName_ = shownFileName_.isEmpty() ? fileName : shownFileName_;
    ShowTitle(shownFileName_);
    ProgressBar->hide();
    StatusBytes->hide();
    btnCancel->hide();
    StatusText->setText(readyText_);
    statusBar()->setVisible(!readyText_.isEmpty());
    if (message.isEmpty()) return; // the error box follows with the error's own text
    if (pnlTreemap && shownFileName_.isEmpty()) pnlTreemap->ShowFailure(message);
    dialogs_->ShowError(this, message);
}

void TfrmMain::ShowReady(qint64 ms) {
    const std::size_t tables = analysis_.Manager() ? analysis_.Manager()->Tables().Items.size() : 0;
    const uint64_t bytes = analysis_.Manager() ? analysis_.Manager()->File().FileSize() : 0;
    readyText_ = QStringLiteral("Готово: %1 %2, %3 за %4 с")
                     .arg(QString::fromStdString(FormatNumber(tables, true)),
                          QString::fromUtf8(RussianPlural(tables, "таблица", "таблицы", "таблиц")),
                          QString::fromStdString(FormatBinarySize(bytes)),
                          QString::number(double(ms) / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
    ProgressBar->hide();
    StatusBytes->hide();
    btnCancel->hide();
    StatusText->setText(readyText_);
    statusBar()->show();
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
                        .arg(QString::fromStdString(FormatDuration(uint64_t(std::llround(left)))));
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
    ShowTitle(shownFileName_);
    VSTModel->SetTree(&analysis_.Rows());
    if (sameFile) {
        sortColumn_ = kept->SortColumn;
        sortDescending_ = kept->SortDescending;
    } else {
        // The sort chosen last (remembered between runs), "Всего" descending at first.
        sortColumn_ = prefs_.SortColumn;
        sortDescending_ = prefs_.SortDescending;
    }
    // The rows come sorted by "Всего" descending; -1 keeps that order.
    VSTModel->SortBy(sortColumn_, sortDescending_);
    VSTHeader->setSortIndicator(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (sameFile)
        RestoreTreeState(*VST, *VSTModel, *kept);
    else
        FitNameColumn();
    fit_->Fit();
    pnlFilter->Apply();
    if (pnlKinds) pnlKinds->ShowTotals(&analysis_.Rows(), N4->isChecked());
    if (mniCDmap) mniCDmap->setVisible(true);
    ShowSpaceSummary();
    MapFollowsTree();
    emit ResultsShown();
    FitFileInfo();
    pnlChange->ShowNotice(analysis_.FileChange().Changed() ? QString::fromStdString(FileChangeWarning(
                                                                 analysis_.LastFileName(), analysis_.FileChange()))
                                                           : QString());
    // A file cut short still shows what it holds; the tables beyond its end
    // carry their errors.
    if (analysis_.Manager() && !analysis_.Manager()->Truncation.empty())
        dialogs_->ShowMessage(this, QString::fromStdString(analysis_.Manager()->Truncation));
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
    if (pnlKinds) pnlKinds->ShowTotals(VSTModel->Tree(), N4->isChecked());
    if (pnlFields) pnlFields->SetSeparateThousands(N4->isChecked());
    if (!lblSpace->text().isEmpty() || !pnlBreakdown->text().isEmpty()) ShowSpaceSummary();
    FitFileInfo();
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
    // The first click on a column sorts it the way one reads it: numbers
    // largest first, names from А to Я; a click on the same column again
    // turns it round. A click on no column turns the direction round.
    if (column >= 0 && column != sortColumn_)
        sortDescending_ = !IsTextColumn(column);
    else
        sortDescending_ = !sortDescending_;
    sortColumn_ = column;
    if (column >= 0) {
        prefs_.SortColumn = column;
        prefs_.SortDescending = sortDescending_;
    }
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
    pnlFilter->setVisible(!shown);
    pnlBreakdown->setVisible(!shown && !pnlBreakdown->text().isEmpty());
    pnlMap->setVisible(shown);
    FitFileInfo();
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
    QString path = QDir(target.Folder).filePath(name);
    // An earlier export is replaced without asking; the status line says so.
    exportReplaces_ = QFileInfo::exists(path);
    return path;
}

void TfrmMain::FileSaved(const QString& path, bool replaced) {
    ProgressBar->hide();
    StatusBytes->hide();
    btnCancel->hide();
    StatusText->setText((replaced ? QStringLiteral("Файл заменён: ") : QStringLiteral("Файл сохранён: ")) +
                        QDir::toNativeSeparators(path));
    statusBar()->show();
    // The run's line comes back after a while: the message is never stale.
    savedTimer_.start();
}

void TfrmMain::ExportWritten(const QString& path, bool fellBack) {
    FileSaved(path, exportReplaces_);
    if (fellBack)
        StatusText->setText(QStringLiteral("Папка программы недоступна для записи, файл ") +
                            (exportReplaces_ ? QStringLiteral("заменён: ") : QStringLiteral("сохранён: ")) +
                            QDir::toNativeSeparators(path));
    if (opener_->Open(path)) return;
    const QFileInfo info(path);
    if (dialogs_->AskYesNo(this, QStringLiteral("Нет программы, которая открыла бы файл «") + info.fileName() +
                                     QStringLiteral("».\nОткрыть папку, в которой он сохранён?\n\n") +
                                     QDir::toNativeSeparators(path)))
        opener_->Open(info.absolutePath());
}

QString TfrmMain::AskExportPath(const QString& title, const QString& suffix, const QString& defaultName,
                                const QString& filter) {
    QString folder = LastFolder(QStringLiteral("export"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = ChooseExportFolder(folders_).Folder;
    // Named after the database shown; the fixed name when there is none.
    const QString base = QFileInfo(shownFileName_).completeBaseName();
    const QString name = base.isEmpty() ? defaultName : base + suffix;
    QString path = dialogs_->AskSaveFile(this, title, QDir(folder).filePath(name), filter);
    if (path.isEmpty()) return {};
    RememberFolder(QStringLiteral("export"), path);
    exportReplaces_ = QFileInfo::exists(path);
    return path;
}

void TfrmMain::html1Click() {
    const QString path = AskExportPath(QStringLiteral("Экспорт в HTML"), QStringLiteral(".html"),
                                       QStringLiteral("Export.html"), QStringLiteral("Страница HTML (*.html *.htm)"));
    if (path.isEmpty()) return;
    TExportView view = TreeExportView(*VST, *VSTModel, ExportSettings());
    if (pnlTreemap) view.Picture = pnlTreemap->SvgPicture();
    WriteExportFile(path, RenderHtml(view), LocalPath(lastFileName_));
    ExportWritten(path, false);
}

void TfrmMain::Word1Click() {
    const QString path = AskExportPath(QStringLiteral("Экспорт в RTF (Word)"), QStringLiteral(".rtf"),
                                       QStringLiteral("Export.RTF"), QStringLiteral("Документ RTF (*.rtf)"));
    if (path.isEmpty()) return;
    WriteExportFile(path, RenderRtf(TreeExportView(*VST, *VSTModel, ExportSettings()), MeasureOf(QLocale::system())),
                    LocalPath(lastFileName_));
    ExportWritten(path, false);
}

void TfrmMain::mniExportXLSClick() {
    ExportWorkbook(QStringLiteral("Экспорт в Excel"), QStringLiteral(".xlsx"), QStringLiteral("Export.xlsx"), false);
}

void TfrmMain::mniExportFlatClick() {
    ExportWorkbook(QStringLiteral("Экспорт в Excel (таблица)"), QStringLiteral(" (таблица).xlsx"),
                   QStringLiteral("ExportTable.xlsx"), true);
}

void TfrmMain::ExportWorkbook(const QString& title, const QString& suffix, const QString& name, bool flat) {
    if (!VSTModel->Tree() || VSTModel->Tree()->Empty()) return;
    const QString path = AskExportPath(title, suffix, name, QStringLiteral("Книга Excel (*.xlsx)"));
    if (path.isEmpty()) return;
    TWaitCursor wait;
    // Written to a temporary file beside the target, which then replaces it:
    // a failed export leaves no half workbook.
    TExportView view = TreeExportView(*VST, *VSTModel, ExportSettings());
    if (flat) view = MakeFlatView(view);
    WriteExportFileWith(path, LocalPath(lastFileName_),
                        [&](const std::string& temporary) { WriteXlsx(view, temporary); });
    wait.Restore();
    ExportWritten(path, false);
}

void TfrmMain::mniExportCsvClick() {
    const QString path = AskExportPath(QStringLiteral("Экспорт в CSV"), QStringLiteral(".csv"),
                                       QStringLiteral("Export.csv"), QStringLiteral("Текст CSV (*.csv)"));
    if (path.isEmpty()) return;
    // The locale's list separator, as a spreadsheet of that locale opens it.
    WriteExportFile(path, RenderCsvFile(TreeExportView(*VST, *VSTModel, ExportSettings()), ListSeparatorOf(QLocale())),
                    LocalPath(lastFileName_));
    ExportWritten(path, false);
}

void TfrmMain::CopySelection() {
    TExportView view = SelectionExportView(*VST, *VSTModel, ExportSettings());
    if (view.Rows.empty()) return;
    // For a spreadsheet: plain digits, the locale's decimal separator, every
    // name in one column (no cells for the tree's depth).
    view.Separate = false;
    view.DecimalPoint = QLocale().decimalPoint().toStdString();
    view.DeepestLevel = 0;
    for (TExportRow& row : view.Rows) row.Level = 0;
    // The CSV separator follows the program's locale (the system's unless a
    // default was set), the page size the system's measurement units.
    QGuiApplication::clipboard()->setMimeData(
        RowsMimeData(view, ListSeparatorOf(QLocale()), MeasureOf(QLocale::system())).release());
}

void TfrmMain::SizeMapGrid() {
    if (pnlMap) pnlMap->SizeMapGrid();
}

void TfrmMain::FormResize() {
    SizeMapGrid();
    FitFileInfo();
}

void TfrmMain::FitFileInfo() {
    QWidget* info = scrFileInfo->widget();
    if (!info) return;
    info->layout()->activate();
    const int width = scrFileInfo->viewport()->width();
    const int wanted = info->hasHeightForWidth() ? info->heightForWidth(width) : info->sizeHint().height();
    scrFileInfo->setFixedHeight(std::clamp(wanted, 0, std::max(height() / 4, 80)));
}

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
