#include "ui/MainWindow.h"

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

#include "ui/advice/AdvicePanel.h"
#include "ui/BreakdownPanel.h"
#include "ui/ChangeNotice.h"
#include "ui/ClipboardFormats.h"
#include "ui/ColumnFit.h"
#include "ui/CorePath.h"
#include "ui/Licences.h"
#include "ui/Comparison.h"
#include "analysis/map/DBMap.h"
#include "analysis/space/FileBreakdown.h"
#include "analysis/FormatNumber.h"
#include "ui/ErrorHandler.h"
#include "ui/fields/FieldsPane.h"
#include "ui/fields/FieldsPaneHookup.h"
#include "ui/ExportLocale.h"
#include "render/ExportSummary.h"
#include "render/HtmlExport.h"
#include "ui/KindTotalsPane.h"
#include "ui/MapBuild.h"
#include "ui/MapPanel.h"
#include "MorvaneVersion.h"
#include "ui/MenuBar.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "render/RtfExport.h"
#include "analysis/space/SpaceReport.h"
#include "render/SizeText.h"
#include "render/space/SpaceText.h"
#include "ui/SystemErrors.h"
#include "render/TextExport.h"
#include "ui/TreeExport.h"
#include "ui/TreeFilter.h"
#include "ui/TreeHeader.h"
#include "ui/TreemapPanel.h"
#include "ui/TreemapView.h"
#include "ui/TreeState.h"
#include "ui/UserDialogs.h"
#include "ui/ViewLinks.h"
#include "render/XlsxExport.h"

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

MainWindow::MainWindow(const TVariant& variant, std::unique_ptr<TUserDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), variant_(variant), dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()),
      opener_(std::make_unique<TDesktopOpener>()), folders_(SystemExportFolders()) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(QStringLiteral(":/morvane/morvane.png")));
    setAcceptDrops(true);
    setMenuBar(new TMenuBar(this));

    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(body_);
    changeNotice_ = new TChangeNotice(body_);
    layout->addWidget(changeNotice_);

    CreateTree();
    treeFilter_ = new TTreeFilter(*tree_, *treeModel_, body_);
    layout->addWidget(treeFilter_);
    fit_ = new TColumnFit(*tree_, {colObject, colPurpose}, {ColumnInfo(colObject).MaxWidth, 0});
    if (variant_.HasTreemap) {
        // The tree over the treemap of its rows and, in a tab beside it, the
        // fields of the current table; either half can be dragged shut.
        auto* split = treeSplitter_ = new QSplitter(Qt::Vertical, body_);
        split->setObjectName(QStringLiteral("treemapSplitter"));
        split->setHandleWidth(kSplitterHandle);
        split->addWidget(tree_);
        auto* below = new QTabWidget(split);
        below->setObjectName(QStringLiteral("tabsBelowTree"));
        below->setDocumentMode(true);
        treemapPanel_ = new TTreemapPanel(*tree_, *treeModel_, analysis_, below);
        treemapPanel_->SetHiddenWithTree(split);
        below->addTab(treemapPanel_, QStringLiteral("Карта размеров"));
        if (variant_.HasFieldsPane)
            below->addTab(fieldsPane_ = MakeFieldsPane(*this, below), QStringLiteral("Поля таблицы"));
        below->addTab(kindsPane_ = new TKindTotalsPane(below), QStringLiteral("По видам"));
        split->addWidget(below);
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 1);
        split->setSizes({1000, 1000});
        layout->addWidget(split, 1);
    } else if (variant_.HasFieldsPane) {
        QWidget* split = AttachFieldsPane(*this, body_, fieldsPane_);
        treeSplitter_ = qobject_cast<QSplitter*>(split);
        if (treeSplitter_) treeSplitter_->setHandleWidth(kSplitterHandle);
        layout->addWidget(split, 1);
    } else {
        layout->addWidget(tree_, 1);
    }
    // The file's lines under the tree (free space, advice, parts) take at
    // most a quarter of the window's height and scroll beyond it, so that
    // the tree and the treemap keep their room on a small screen.
    fileInfoArea_ = new QScrollArea(body_);
    fileInfoArea_->setObjectName(QStringLiteral("fileInfoArea"));
    fileInfoArea_->setFrameShape(QFrame::NoFrame);
    fileInfoArea_->setWidgetResizable(true);
    fileInfoArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* info = new QWidget(fileInfoArea_);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    spaceLabel_ = new QLabel(info);
    spaceLabel_->setObjectName(QStringLiteral("spaceLabel"));
    spaceLabel_->setContentsMargins(6, 3, 6, 3);
    spaceLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    spaceLabel_->setWordWrap(true);
    spaceLabel_->hide();
    infoLayout->addWidget(spaceLabel_);
    breakdownPanel_ = new TBreakdownPanel(info);
    infoLayout->addWidget(breakdownPanel_);
    fileInfoArea_->setWidget(info);
    layout->addWidget(fileInfoArea_);
    advicePanel_ = new TAdvicePanel(*this);
    if (variant_.HasMap) {
        mapPanel_ = new TMapPanel(body_);
        mapPanel_->hide();
        layout->addWidget(mapPanel_, 1);
    }
    CreateMenu();
    connect(changeNotice_, &TChangeNotice::Retry, rerunAction_, &QAction::trigger);
    new TComparison(*this);
    new TViewLinks(*this); // the tree, the treemap and the page map in step
    // Last in the "Экспорт" menu: the flat table for spreadsheets.
    exportFlatAction_ = exportMenu_->addAction(QStringLiteral("Excel (&таблица)…"));
    exportFlatAction_->setObjectName(QStringLiteral("exportFlatAction"));
    connect(exportFlatAction_, &QAction::triggered, this, [this] { RunCommand([this] { ExportFlat(); }); });
    CreateStatusBar();

    if (fieldsPane_)
        fieldsPane_->Export = [this](const QString& name,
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
        statusLabel_->setText(readyText_);
        if (readyText_.isEmpty()) statusBar()->hide();
    });
    if (treemapPanel_)
        connect(treeFilter_, &TTreeFilter::FilterChanged, this, [this] {
            treemapPanel_->View()->SetShown(treeFilter_->Active()
                                                ? std::function<bool(const TRowNode*)>(
                                                      [this](const TRowNode* n) { return treeFilter_->Matches(n); })
                                                : std::function<bool(const TRowNode*)>());
        });

    prefs_ = DefaultWindowState(variant_);
    ApplyWindowState(prefs_);
    FillRecentMenu();
}

QSize MainWindow::StartSize(const TVariant& variant, const QRect& available) {
    // Room for the window's frame and title bar, which the size leaves out.
    const QSize room = available.size() - QSize(16, 40);
    return variant.WindowSize.boundedTo(room.expandedTo(QSize(640, 480)));
}

MainWindow::~MainWindow() {
    SaveSettings();
    // The views stop reading the rows before the analysis goes.
    if (fieldsPane_) fieldsPane_->ShowTable(nullptr, -1);
    treeModel_->SetTree(nullptr);
    if (mapPanel_) mapPanel_->SetMap(nullptr);
}

void MainWindow::CreateTree() {
    tree_ = new TResultTree(body_);
    tree_->setObjectName(QStringLiteral("tree"));
    treeHeader_ = tree_->Header();
    treeModel_ = new TRowModel(ColumnCount, this);
    tree_->setModel(treeModel_);
    for (int c = 0; c < ColumnCount; ++c) {
        treeHeader_->resizeSection(c, ColumnInfo(c).Width);
        if (ColumnInfo(c).MaxWidth > 0) treeHeader_->SetMaximumSectionSize(c, ColumnInfo(c).MaxWidth);
        treeHeader_->SetColumnOptions(c, {});
    }
    // The deleted-record columns start with the usual options, shown only
    // when the scan is on; the free-space column starts hidden.
    for (int c : variant_.DeletedColumns) treeHeader_->SetColumnOptions(c, {variant_.AnalyseDeleted, true, true});
    for (int c : variant_.AbsentColumns) treeHeader_->SetColumnOptions(c, {false, false, false});
    treeHeader_->SetColumnOptions(colFree, {false, true, true});
    // "Назначение" after "Объект 1С", "На диске" and "% файла" after "Всего".
    const auto& order = InitialColumnOrder();
    for (int visual = 0; visual < int(order.size()); ++visual)
        if (order[visual] < ColumnCount) treeHeader_->moveSection(treeHeader_->visualIndex(order[visual]), visual);
    treeHeader_->setSortIndicator(-1, Qt::AscendingOrder);
    connect(treeHeader_, &TTreeHeader::ColumnClicked, this,
            [this](Qt::MouseButton button, int column) { RunCommand([&] { HeaderClicked(button, column); }); });

    copyAction_ = new QAction(QStringLiteral("&Копировать"), tree_);
    copyAction_->setObjectName(QStringLiteral("copyAction"));
    copyAction_->setShortcut(QKeySequence::Copy);
    copyAction_->setShortcutContext(Qt::WidgetShortcut);
    tree_->addAction(copyAction_);
    tree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copyAction_, &QAction::triggered, this, [this] { RunCommand([this] { CopySelection(); }); });
    connect(tree_, &TResultTree::CopyRequested, this, [this] { RunCommand([this] { CopySelection(); }); });
}

// Every item has its Alt+letter (the letter after "&").
void MainWindow::CreateMenu() {
    QMenuBar* bar = menuBar();
    // "Открыть": the open dialog, then the files opened last.
    openMenu_ = bar->addMenu(QStringLiteral("&Открыть"));
    openMenu_->setObjectName(QStringLiteral("openMenu"));
    openAction_ = openMenu_->addAction(QStringLiteral("&Открыть файл…"));
    openAction_->setObjectName(QStringLiteral("openAction"));
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(openAction_);
    connect(openAction_, &QAction::triggered, this, [this] { RunCommand([this] { OpenFile(); }); });
    clearRecentAction_ = new QAction(QStringLiteral("О&чистить список"), this);
    clearRecentAction_->setObjectName(QStringLiteral("clearRecentAction"));
    connect(clearRecentAction_, &QAction::triggered, this, [this] {
        prefs_.RecentFiles.clear();
        FillRecentMenu();
        SaveSettings();
    });

    settingsMenu_ = bar->addMenu(QStringLiteral("&Настройки"));
    settingsMenu_->setObjectName(QStringLiteral("settingsMenu"));
    thousandsAction_ = settingsMenu_->addAction(QStringLiteral("&Разделять тысячи"));
    thousandsAction_->setObjectName(QStringLiteral("thousandsAction"));
    thousandsAction_->setCheckable(true);
    thousandsAction_->setChecked(variant_.SeparateThousands);
    treeModel_->SetSeparateThousands(variant_.SeparateThousands);
    connect(thousandsAction_, &QAction::triggered, this, [this] { RunCommand([this] { ThousandsToggled(); }); });
    deletedScanAction_ = settingsMenu_->addAction(QStringLiteral("&Анализ удаленных записей (медленно!)"));
    deletedScanAction_->setObjectName(QStringLiteral("deletedScanAction"));
    deletedScanAction_->setCheckable(true);
    deletedScanAction_->setChecked(variant_.AnalyseDeleted);
    connect(deletedScanAction_, &QAction::triggered, this, [this] { RunCommand([this] { DeletedScanToggled(); }); });
    showFreeAction_ = settingsMenu_->addAction(QStringLiteral("Показывать &свободное место"));
    showFreeAction_->setObjectName(QStringLiteral("showFreeAction"));
    showFreeAction_->setCheckable(true);
    showFreeAction_->setChecked(false);
    connect(showFreeAction_, &QAction::triggered, this, [this] { RunCommand([this] { ShowFreeToggled(); }); });
    settingsMenu_->addSeparator();
    resetSettingsAction_ = settingsMenu_->addAction(QStringLiteral("С&бросить настройки"));
    resetSettingsAction_->setObjectName(QStringLiteral("resetSettingsAction"));
    connect(resetSettingsAction_, &QAction::triggered, this, [this] { RunCommand([this] { ResetSettings(); }); });

    exportMenu_ = bar->addMenu(QStringLiteral("&Экспорт"));
    exportMenu_->setObjectName(QStringLiteral("exportMenu"));
    exportHtmlAction_ = exportMenu_->addAction(QStringLiteral("&HTML…"));
    exportHtmlAction_->setObjectName(QStringLiteral("exportHtmlAction"));
    exportRtfAction_ = exportMenu_->addAction(QStringLiteral("&RTF (Word)…"));
    exportRtfAction_->setObjectName(QStringLiteral("exportRtfAction"));
    exportExcelAction_ = exportMenu_->addAction(QStringLiteral("&Excel…"));
    exportExcelAction_->setObjectName(QStringLiteral("exportExcelAction"));
    exportCsvAction_ = exportMenu_->addAction(QStringLiteral("&CSV…"));
    exportCsvAction_->setObjectName(QStringLiteral("exportCsvAction"));
    connect(exportCsvAction_, &QAction::triggered, this, [this] { RunCommand([this] { ExportCsv(); }); });
    connect(exportHtmlAction_, &QAction::triggered, this, [this] { RunCommand([this] { ExportHtml(); }); });
    connect(exportRtfAction_, &QAction::triggered, this, [this] { RunCommand([this] { ExportRtf(); }); });
    connect(exportExcelAction_, &QAction::triggered, this, [this] { RunCommand([this] { ExportExcel(); }); });

    if (variant_.HasMap) {
        mapAction_ = bar->addAction(QStringLiteral("&Карта 1СD"));
        mapAction_->setObjectName(QStringLiteral("mapAction"));
        mapAction_->setCheckable(true);
        mapAction_->setVisible(false);
        connect(mapAction_, &QAction::triggered, this, [this] { RunCommand([this] { MapToggled(); }); });
    }

    aboutAction_ = bar->addAction(QStringLiteral("О &программе"));
    aboutAction_->setObjectName(QStringLiteral("aboutAction"));
    connect(aboutAction_, &QAction::triggered, this, [this] { RunCommand([this] { ShowAbout(); }); });

    // Window shortcuts outside the menu.
    rerunAction_ = new QAction(QStringLiteral("Обновить"), this);
    rerunAction_->setObjectName(QStringLiteral("rerunAction"));
    rerunAction_->setShortcut(QKeySequence(Qt::Key_F5));
    rerunAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(rerunAction_);
    connect(rerunAction_, &QAction::triggered, this, [this] { RunCommand([this] { Rerun(); }); });
    cancelAction_ = new QAction(QStringLiteral("Отмена"), this);
    cancelAction_->setObjectName(QStringLiteral("cancelAction"));
    cancelAction_->setShortcut(QKeySequence(Qt::Key_Escape));
    cancelAction_->setShortcutContext(Qt::WindowShortcut);
    cancelAction_->setEnabled(false);
    addAction(cancelAction_);
    connect(cancelAction_, &QAction::triggered, this, [this] { CancelAnalysis(); });
    findAction_ = new QAction(QStringLiteral("Найти"), this);
    findAction_->setObjectName(QStringLiteral("findAction"));
    findAction_->setShortcut(QKeySequence::Find);
    findAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(findAction_);
    connect(findAction_, &QAction::triggered, this, [this] { treeFilter_->Focus(); });
}

void MainWindow::FillRecentMenu() {
    for (QAction* a : openMenu_->actions()) {
        if (a == openAction_ || a == clearRecentAction_) continue;
        openMenu_->removeAction(a);
        a->deleteLater(); // the separators and the files' items are the menu's own
    }
    openMenu_->removeAction(clearRecentAction_);
    if (prefs_.RecentFiles.isEmpty()) return;
    openMenu_->addSeparator();
    int n = 0;
    for (const QString& file : prefs_.RecentFiles) {
        ++n;
        // &1 .. &9, then 1&0; a file that is gone is named so and not offered.
        const QString key = n < 10 ? QStringLiteral("&%1").arg(n) : QStringLiteral("1&0");
        const bool there = QFileInfo::exists(file);
        QString text = key + QStringLiteral("  ") + QDir::toNativeSeparators(file);
        if (!there) text += QStringLiteral("  (файл не найден)");
        auto* a = new QAction(text, openMenu_);
        a->setObjectName(QStringLiteral("recentFileAction"));
        a->setData(file);
        a->setEnabled(there);
        connect(a, &QAction::triggered, this, [this, file] { RunCommand([&] { LoadDatabase(file); }); });
        openMenu_->addAction(a);
    }
    openMenu_->addSeparator();
    openMenu_->addAction(clearRecentAction_);
}

void MainWindow::AddRecentFile(const QString& file) {
    prefs_.RecentFiles = WithRecentFile(prefs_.RecentFiles, file);
    FillRecentMenu();
    SaveSettings();
}

void MainWindow::RememberFolder(const QString& key, const QString& file) {
    if (file.isEmpty()) return;
    prefs_.Folders[key] = QFileInfo(file).absolutePath();
}

void MainWindow::SetSettings(std::shared_ptr<QSettings> settings) {
    settings_ = std::move(settings);
    if (!settings_) return;
    prefs_ = ReadWindowState(*settings_, variant_);
    ApplyWindowState(prefs_);
    FillRecentMenu();
}

void MainWindow::ApplyWindowState(const TWindowState& state) {
    thousandsAction_->setChecked(state.SeparateThousands);
    treeModel_->SetSeparateThousands(state.SeparateThousands);
    if (fieldsPane_) fieldsPane_->SetSeparateThousands(state.SeparateThousands);
    deletedScanAction_->setChecked(state.AnalyseDeleted);
    for (int c : variant_.DeletedColumns) {
        // Columns shown at start keep their options; switched on later,
        // they are shown as the switch shows them.
        const bool atStart = state.AnalyseDeleted == variant_.AnalyseDeleted;
        treeHeader_->SetColumnOptions(c, {state.AnalyseDeleted, atStart, atStart});
    }
    showFreeAction_->setChecked(state.ShowFree);
    ShowFreeToggled();
    if (treemapPanel_) treemapPanel_->SetMeasure(static_cast<TTreemapMeasure>(std::clamp(state.Measure, 0, 2)));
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
    if (treeSplitter_) {
        if (state.Splitter.isEmpty() || !treeSplitter_->restoreState(state.Splitter))
            treeSplitter_->setSizes({1200, 800});
    }
}

void MainWindow::SaveSettings() {
    if (!settings_) return;
    prefs_.SeparateThousands = thousandsAction_->isChecked();
    prefs_.AnalyseDeleted = deletedScanAction_->isChecked();
    prefs_.ShowFree = showFreeAction_->isChecked();
    prefs_.Geometry = saveGeometry();
    prefs_.State = saveState();
    if (treeSplitter_) prefs_.Splitter = treeSplitter_->saveState();
    if (treemapPanel_) prefs_.Measure = int(treemapPanel_->Measure());
    WriteWindowState(*settings_, prefs_);
}

void MainWindow::ResetSettings() {
    if (settings_) {
        settings_->clear();
        settings_->sync();
    }
    const bool deletedBefore = deletedScanAction_->isChecked();
    prefs_ = DefaultWindowState(variant_);
    ApplyWindowState(prefs_);
    FillRecentMenu();
    statusLabel_->setText(QStringLiteral("Настройки сброшены"));
    statusBar()->show();
    // The rows follow the deleted-record switch, as when it is switched.
    if (deletedScanAction_->isChecked() != deletedBefore && !shownFileName_.isEmpty()) Rerun();
}

void MainWindow::ShowTitle(const QString& fileName) {
    setWindowTitle(fileName.isEmpty() ? kTitle
                                      : QStringLiteral("Размеры таблиц: ") + QDir::toNativeSeparators(fileName));
}

QString MainWindow::AboutText() const {
    return variant_.ProgramName + QStringLiteral(" ") + QStringLiteral(MORVANE_VERSION) +
           QStringLiteral("\nРазмеры объектов файловой базы 1С:Предприятия 8 (*.1CD)\n\n") + LicenceText();
}

void MainWindow::ShowAbout() { dialogs_->ShowMessage(this, AboutText()); }

void MainWindow::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    statusLabel_ = new QLabel(bar);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setMinimumWidth(200);
    bar->addWidget(statusLabel_, 1);
    progressBar_ = new QProgressBar(bar);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    bytesLabel_ = new QLabel(bar);
    bytesLabel_->setObjectName(QStringLiteral("bytesLabel"));
    bytesLabel_->hide();
    bar->addPermanentWidget(bytesLabel_);
    progressBar_->setFixedWidth(320);
    // "12 из 250": tables built of all.
    progressBar_->setTextVisible(true);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    bar->addPermanentWidget(progressBar_);
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), bar);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setToolTip(QStringLiteral("Остановить анализ (Esc)"));
    cancelButton_->setFocusPolicy(Qt::NoFocus);
    cancelButton_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelAnalysis(); });
    bar->addPermanentWidget(cancelButton_);
    bar->hide();
}

void MainWindow::RunCommand(const std::function<void()>& command) {
    RunGuarded(command, [this](const QString& message) { ApplicationError(message); });
}

void MainWindow::ApplicationError(const QString& message) {
    const QString text = RussianSystemErrors(message);
    // A run that failed leaves no rows: the picture says why.
    if (treemapPanel_ && (!treeModel_->Tree() || treeModel_->Tree()->Empty())) treemapPanel_->ShowFailure(text);
    dialogs_->ShowError(this, text);
}

void MainWindow::OpenLater(const QString& fileName) {
    QMetaObject::invokeMethod(
        this, [this, fileName] { RunCommand([&] { LoadDatabase(fileName); }); }, Qt::QueuedConnection);
}

void MainWindow::OpenFile() {
    const QString file = dialogs_->AskDatabaseFile(this, LastFolder(QStringLiteral("open")));
    if (file.isEmpty()) return;
    RememberFolder(QStringLiteral("open"), file);
    LoadDatabase(QFileInfo(file).absoluteFilePath());
}

void MainWindow::LoadDatabase(const QString& fileName) {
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
    if (treemapPanel_) treemapPanel_->SetBusy(true);
    struct TBusy {
        TTreemapPanel* panel;
        ~TBusy() {
            if (panel) panel->SetBusy(false);
        }
    } busy{treemapPanel_};

    TAnalysisRun run(sourceFactory_, fileName, deletedScanAction_->isChecked(), threads_);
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
            MainWindow& window;
            ~TEnd() {
                window.run_ = nullptr;
                window.runTimer_.stop();
                window.progressFlush_.stop();
                window.SetRunCommandsEnabled(true);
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
            kept = std::make_unique<TTreeState>(SaveTreeState(*tree_, *treeModel_));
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
        // Nothing changes but the status line. A rerun (F5, the deleted-record switch) means the
        // file shown, or with none shown the file that was cancelled.
        lastFileName_ = shownFileName_.isEmpty() ? fileName : shownFileName_;
        ShowTitle(shownFileName_);
        progressBar_->hide();
        bytesLabel_->hide();
        cancelButton_->hide();
        statusLabel_->setText(QStringLiteral("Анализ отменён"));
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

void MainWindow::KeepShownAfterFailure(const QString& fileName, const QString& message) {
    // A rerun (F5, the switches) means the file shown; with none shown, the
    // file that failed, so that it can be tried again.
    lastFileName_ = shownFileName_.isEmpty() ? fileName : shownFileName_;
    ShowTitle(shownFileName_);
    progressBar_->hide();
    bytesLabel_->hide();
    cancelButton_->hide();
    statusLabel_->setText(readyText_);
    statusBar()->setVisible(!readyText_.isEmpty());
    if (message.isEmpty()) return; // the error box follows with the error's own text
    if (treemapPanel_ && shownFileName_.isEmpty()) treemapPanel_->ShowFailure(message);
    dialogs_->ShowError(this, message);
}

void MainWindow::ShowReady(qint64 ms) {
    const std::size_t tables = analysis_.Manager() ? analysis_.Manager()->Tables().Items.size() : 0;
    const uint64_t bytes = analysis_.Manager() ? analysis_.Manager()->File().FileSize() : 0;
    readyText_ = QStringLiteral("Готово: %1 %2, %3 за %4 с")
                     .arg(QString::fromStdString(FormatNumber(tables, true)),
                          QString::fromUtf8(RussianPlural(tables, "таблица", "таблицы", "таблиц")),
                          QString::fromStdString(FormatBinarySize(bytes)),
                          QString::number(double(ms) / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
    progressBar_->hide();
    bytesLabel_->hide();
    cancelButton_->hide();
    statusLabel_->setText(readyText_);
    statusBar()->show();
}

void MainWindow::CancelAnalysis() {
    if (mapBuild_) {
        mapBuild_->Cancel();
        cancelButton_->setEnabled(false);
        return;
    }
    if (!run_) return;
    run_->Cancel();
    statusLabel_->setText(QStringLiteral("Отмена анализа…"));
    cancelButton_->setEnabled(false);
}

void MainWindow::Rerun() {
    if (!lastFileName_.isEmpty()) LoadDatabase(lastFileName_);
}

void MainWindow::SetRunCommandsEnabled(bool enabled) {
    for (QAction* a : {openAction_, deletedScanAction_, rerunAction_, exportMenu_->menuAction(), mapAction_})
        if (a) a->setEnabled(enabled);
    cancelAction_->setEnabled(!enabled);
}

void MainWindow::BeginRunStatus() {
    // The tables' steps come first; with several threads the configuration's
    // step is announced before them, while they are read.
    tablesUnderway_ = true;
    heldStatus_.clear();
    statusLabel_->setText(QStringLiteral("Открытие ") + QDir::toNativeSeparators(lastFileName_));
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    progressBar_->setFormat(QString());
    progressBar_->show();
    bytesLabel_->clear();
    bytesLabel_->show();
    cancelButton_->setEnabled(true);
    cancelButton_->show();
    statusBar()->show();
}

void MainWindow::ShowRunBytes() {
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
    bytesLabel_->setText(line);
}

void MainWindow::ShowResults(std::unique_ptr<TAnalysis> result, const TTreeState* kept) {
    const bool sameFile = kept != nullptr;
    if (fieldsPane_) fieldsPane_->ShowTable(nullptr, -1);
    treeModel_->SetTree(nullptr);
    // The run's analysis moves into the window's own, so that views holding
    // the window's analysis see the new one.
    analysis_ = std::move(*result);
    analysis_.OnProgress = {};
    analysis_.OnStatus = {};
    shownFileName_ = lastFileName_;
    ShowTitle(shownFileName_);
    treeModel_->SetTree(&analysis_.Rows());
    if (sameFile) {
        sortColumn_ = kept->SortColumn;
        sortDescending_ = kept->SortDescending;
    } else {
        // The sort chosen last (remembered between runs), "Всего" descending at first.
        sortColumn_ = prefs_.SortColumn;
        sortDescending_ = prefs_.SortDescending;
    }
    // The rows come sorted by "Всего" descending; -1 keeps that order.
    treeModel_->SortBy(sortColumn_, sortDescending_);
    treeHeader_->setSortIndicator(sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (sameFile)
        RestoreTreeState(*tree_, *treeModel_, *kept);
    else
        FitNameColumn();
    fit_->Fit();
    treeFilter_->Apply();
    if (kindsPane_) kindsPane_->ShowTotals(&analysis_.Rows(), thousandsAction_->isChecked());
    if (mapAction_) mapAction_->setVisible(true);
    ShowSpaceSummary();
    MapFollowsTree();
    emit ResultsShown();
    FitFileInfo();
    changeNotice_->ShowNotice(analysis_.FileChange().Changed() ? QString::fromStdString(FileChangeWarning(
                                                                     analysis_.LastFileName(), analysis_.FileChange()))
                                                               : QString());
    // A file cut short still shows what it holds; the tables beyond its end
    // carry their errors.
    if (analysis_.Manager() && !analysis_.Manager()->Truncation.empty())
        dialogs_->ShowMessage(this, QString::fromStdString(analysis_.Manager()->Truncation));
}

void MainWindow::FitNameColumn() {
    const int wanted = tree_->ContentWidth(colTable);
    treeHeader_->resizeSection(colTable, std::clamp(wanted, ColumnInfo(colTable).Width, kNameColumnCap));
}

void MainWindow::ShowSpaceSummary() {
    // The file's parts: also without the scan.
    breakdownPanel_->ShowBreakdown(analysis_.Breakdown(), thousandsAction_->isChecked());
    breakdownPanel_->setVisible(analysis_.Breakdown() && !tree_->isHidden());
    const TSpaceReport* space = analysis_.Space();
    if (!space) {
        spaceLabel_->clear();
        spaceLabel_->hide();
        return;
    }
    // What a compaction gives back heads the summary.
    spaceLabel_->setText(QString::fromStdString(ReclaimLine(ReclaimableOf(analysis_)) + "\n" +
                                                SpaceSummaryLine(*space, thousandsAction_->isChecked())));
    // Under the tree: hidden with it while the map is shown.
    spaceLabel_->setVisible(!tree_->isHidden());
}

void MainWindow::ShowProgress(const QString& text, int position, int maximum) {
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
    tablesUnderway_ = position < maximum;
    emit ProgressStepShown(text, position, maximum > 0 ? std::max(maximum, 1) : maximum);
    if (!tablesUnderway_ && !heldStatus_.isEmpty()) ShowStatus(std::exchange(heldStatus_, QString()));
}

void MainWindow::FlushProgress() {
    progressFlush_.stop();
    sinceProgress_.start();
    const auto& [text, position, maximum] = pendingProgress_;
    if (statusBar()->isHidden()) statusBar()->show();
    statusLabel_->setText(text);
    // A range of 0 .. 0 would make the bar a busy indicator.
    progressBar_->setRange(0, std::max(maximum, 1));
    progressBar_->setValue(position);
    progressBar_->setFormat(QStringLiteral("%1 из %2").arg(position + 1).arg(std::max(maximum, 0) + 1));
    progressBar_->show();
}

void MainWindow::ShowStatus(const QString& text) {
    if (tablesUnderway_) {
        // The tables' steps go on: the bar keeps counting them, and this
        // step is shown after the last of them.
        heldStatus_ = text;
        return;
    }
    heldStatus_.clear();
    progressFlush_.stop(); // the tables are done: no step is drawn after this
    progressBar_->hide();
    statusLabel_->setText(text);
    emit StatusShown(statusLabel_->text());
}

void MainWindow::ThousandsToggled() {
    treeModel_->SetSeparateThousands(thousandsAction_->isChecked());
    if (kindsPane_) kindsPane_->ShowTotals(treeModel_->Tree(), thousandsAction_->isChecked());
    if (fieldsPane_) fieldsPane_->SetSeparateThousands(thousandsAction_->isChecked());
    if (!spaceLabel_->text().isEmpty() || !breakdownPanel_->text().isEmpty()) ShowSpaceSummary();
    FitFileInfo();
}

void MainWindow::ShowFreeToggled() {
    treeHeader_->SetColumnOptions(colFree, {showFreeAction_->isChecked(), true, true});
}

void MainWindow::SetDeletedColumnsShown(bool shown) {
    // Shown again, the columns can be resized but neither clicked nor dragged.
    for (int c : variant_.DeletedColumns) treeHeader_->SetColumnOptions(c, {shown, false, false});
}

void MainWindow::DeletedScanToggled() {
    SetDeletedColumnsShown(deletedScanAction_->isChecked());
    Rerun();
}

void MainWindow::HeaderClicked(Qt::MouseButton button, int column) {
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
    treeModel_->SortBy(column, sortDescending_);
    treeHeader_->setSortIndicator(column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void MainWindow::MapToggled() {
    if (!mapAction_ || !mapPanel_) return;
    const bool shown = mapAction_->isChecked();
    tree_->setVisible(!shown);
    if (fieldsPane_ && !treemapPanel_) fieldsPane_->parentWidget()->setVisible(!shown); // the tree's splitter
    spaceLabel_->setVisible(!shown && !spaceLabel_->text().isEmpty());
    treeFilter_->setVisible(!shown);
    breakdownPanel_->setVisible(!shown && !breakdownPanel_->text().isEmpty());
    mapPanel_->setVisible(shown);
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

void MainWindow::MapFollowsTree() {
    if (!mapPanel_) return;
    if (map_ && (shownFileName_.isEmpty() || map_->FileName() != LocalPath(shownFileName_))) {
        mapPanel_->SetMap(nullptr);
        mapPanel_->SetFileName(QString());
        map_.reset();
        SizeMapGrid();
    }
    if (!map_ && !shownFileName_.isEmpty() && mapAction_ && mapAction_->isChecked()) BuildMap();
}

void MainWindow::BuildMap() {
    mapPanel_->SetMap(nullptr);
    map_.reset();
    auto map = std::make_unique<TDBMap>(LocalPath(shownFileName_));
    // A page's owner is named as the tree names it.
    map->SetOwnerText([this](const std::string& table) { return analysis_.OwnerText(table); });
    mapPanel_->SetFileName(shownFileName_);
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
        statusLabel_->setText(
            QStringLiteral("Построение карты страниц: таблица %1 из %2").arg(build.TablesDone()).arg(build.Tables()));
        progressBar_->setRange(0, int(build.Tables()));
        progressBar_->setValue(int(build.TablesDone()));
    });
    {
        TWaitCursor wait(Qt::BusyCursor);
        running_ = true;
        mapBuild_ = &build;
        struct TEnd {
            MainWindow& window;
            ~TEnd() {
                window.mapBuild_ = nullptr;
                window.running_ = false;
                window.SetRunCommandsEnabled(true);
                window.progressBar_->hide();
                window.cancelButton_->hide();
            }
        } end{*this};
        SetRunCommandsEnabled(false);
        statusLabel_->setText(QStringLiteral("Построение карты страниц…"));
        progressBar_->setRange(0, 0);
        progressBar_->setFormat(QString());
        progressBar_->show();
        bytesLabel_->hide();
        cancelButton_->setEnabled(true);
        cancelButton_->show();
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
    mapPanel_->SetMap(map_.get());
    SizeMapGrid();
    switch (build.Outcome()) {
    case TMapBuild::TOutcome::Cancelled: statusLabel_->setText(QStringLiteral("Построение карты отменено")); return;
    case TMapBuild::TOutcome::Failed:
        statusBar()->hide();
        if (build.Error()) std::rethrow_exception(build.Error());
        return;
    default: statusBar()->hide(); return;
    }
}

void MainWindow::SetFileOpener(std::unique_ptr<TFileOpener> opener) {
    opener_ = opener ? std::move(opener) : std::make_unique<TDesktopOpener>();
}

TTreeExportSettings MainWindow::ExportSettings() const {
    TTreeExportSettings settings{variant_.PlainExports, shownFileName_.toStdString()};
    settings.AnalysedAt = analysis_.AnalysedAt();
    settings.Summary = FileSummary(analysis_.Space(), analysis_.Breakdown());
    advicePanel_->AddToExport(settings);
    return settings;
}

QString MainWindow::ExportPath(const QString& name, bool& fellBack) const {
    const TExportTarget target = ChooseExportFolder(folders_);
    fellBack = target.FellBack;
    QString path = QDir(target.Folder).filePath(name);
    // An earlier export is replaced without asking; the status line says so.
    exportReplaces_ = QFileInfo::exists(path);
    return path;
}

void MainWindow::FileSaved(const QString& path, bool replaced) {
    progressBar_->hide();
    bytesLabel_->hide();
    cancelButton_->hide();
    statusLabel_->setText((replaced ? QStringLiteral("Файл заменён: ") : QStringLiteral("Файл сохранён: ")) +
                          QDir::toNativeSeparators(path));
    statusBar()->show();
    // The run's line comes back after a while: the message is never stale.
    savedTimer_.start();
}

void MainWindow::ExportWritten(const QString& path, bool fellBack) {
    FileSaved(path, exportReplaces_);
    if (fellBack)
        statusLabel_->setText(QStringLiteral("Папка программы недоступна для записи, файл ") +
                              (exportReplaces_ ? QStringLiteral("заменён: ") : QStringLiteral("сохранён: ")) +
                              QDir::toNativeSeparators(path));
    if (opener_->Open(path)) return;
    const QFileInfo info(path);
    if (dialogs_->AskYesNo(this, QStringLiteral("Нет программы, которая открыла бы файл «") + info.fileName() +
                                     QStringLiteral("».\nОткрыть папку, в которой он сохранён?\n\n") +
                                     QDir::toNativeSeparators(path)))
        opener_->Open(info.absolutePath());
}

QString MainWindow::AskExportPath(const QString& title, const QString& suffix, const QString& defaultName,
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

void MainWindow::ExportHtml() {
    const QString path = AskExportPath(QStringLiteral("Экспорт в HTML"), QStringLiteral(".html"),
                                       QStringLiteral("Export.html"), QStringLiteral("Страница HTML (*.html *.htm)"));
    if (path.isEmpty()) return;
    TExportView view = TreeExportView(*tree_, *treeModel_, ExportSettings());
    if (treemapPanel_) view.Picture = treemapPanel_->SvgPicture();
    WriteExportFile(path, RenderHtml(view), LocalPath(lastFileName_));
    ExportWritten(path, false);
}

void MainWindow::ExportRtf() {
    const QString path = AskExportPath(QStringLiteral("Экспорт в RTF (Word)"), QStringLiteral(".rtf"),
                                       QStringLiteral("Export.RTF"), QStringLiteral("Документ RTF (*.rtf)"));
    if (path.isEmpty()) return;
    WriteExportFile(path,
                    RenderRtf(TreeExportView(*tree_, *treeModel_, ExportSettings()), MeasureOf(QLocale::system())),
                    LocalPath(lastFileName_));
    ExportWritten(path, false);
}

void MainWindow::ExportExcel() {
    ExportWorkbook(QStringLiteral("Экспорт в Excel"), QStringLiteral(".xlsx"), QStringLiteral("Export.xlsx"), false);
}

void MainWindow::ExportFlat() {
    ExportWorkbook(QStringLiteral("Экспорт в Excel (таблица)"), QStringLiteral(" (таблица).xlsx"),
                   QStringLiteral("ExportTable.xlsx"), true);
}

void MainWindow::ExportWorkbook(const QString& title, const QString& suffix, const QString& name, bool flat) {
    if (!treeModel_->Tree() || treeModel_->Tree()->Empty()) return;
    const QString path = AskExportPath(title, suffix, name, QStringLiteral("Книга Excel (*.xlsx)"));
    if (path.isEmpty()) return;
    TWaitCursor wait;
    // Written to a temporary file beside the target, which then replaces it:
    // a failed export leaves no half workbook.
    TExportView view = TreeExportView(*tree_, *treeModel_, ExportSettings());
    if (flat) view = MakeFlatView(view);
    WriteExportFileWith(path, LocalPath(lastFileName_), [&](TWorkbook& book) { WriteXlsx(view, book); });
    wait.Restore();
    ExportWritten(path, false);
}

void MainWindow::ExportCsv() {
    const QString path = AskExportPath(QStringLiteral("Экспорт в CSV"), QStringLiteral(".csv"),
                                       QStringLiteral("Export.csv"), QStringLiteral("Текст CSV (*.csv)"));
    if (path.isEmpty()) return;
    // The locale's list separator, as a spreadsheet of that locale opens it.
    WriteExportFile(path,
                    RenderCsvFile(TreeExportView(*tree_, *treeModel_, ExportSettings()), ListSeparatorOf(QLocale())),
                    LocalPath(lastFileName_));
    ExportWritten(path, false);
}

void MainWindow::CopySelection() {
    TExportView view = SelectionExportView(*tree_, *treeModel_, ExportSettings());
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

void MainWindow::SizeMapGrid() {
    if (mapPanel_) mapPanel_->SizeMapGrid();
}

void MainWindow::FitToSize() {
    SizeMapGrid();
    FitFileInfo();
}

void MainWindow::FitFileInfo() {
    QWidget* info = fileInfoArea_->widget();
    if (!info) return;
    info->layout()->activate();
    const int width = fileInfoArea_->viewport()->width();
    const int wanted = info->hasHeightForWidth() ? info->heightForWidth(width) : info->sizeHint().height();
    fileInfoArea_->setFixedHeight(std::clamp(wanted, 0, std::max(height() / 4, 80)));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitToSize();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run under way stops first; the window closes once it has.
    if (running_) {
        closePending_ = true;
        CancelAnalysis();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() && !mime->urls().isEmpty() && IsDatabaseFile(mime->urls().constFirst()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasUrls() || mime->urls().isEmpty() || !IsDatabaseFile(mime->urls().constFirst())) return;
    event->acceptProposedAction();
    OpenLater(mime->urls().constFirst().toLocalFile());
}

} // namespace morvane
