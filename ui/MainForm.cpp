#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "BreakdownPanel.h"
#include "ClipboardFormats.h"
#include "Comparison.h"
#include "DBMap.h"
#include "FileBreakdown.h"
#include "ErrorHandler.h"
#include "FieldsPane.h"
#include "FieldsPaneHookup.h"
#include "ExportLocale.h"
#include "ExportSummary.h"
#include "HtmlExport.h"
#include "MapPanel.h"
#include "MorvaneVersion.h"
#include "ResultTree.h"
#include "RowModel.h"
#include "RtfExport.h"
#include "SpaceReport.h"
#include "SpaceText.h"
#include "TreeExport.h"
#include "TreeHeader.h"
#include "TreemapPanel.h"
#include "UserDialogs.h"
#include "XlsxExport.h"

namespace morvane {

namespace {

// The hourglass for the whole of a command, however it ends.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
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

std::string LocalPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

bool IsDatabaseFile(const QUrl& url) {
    return url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".1CD"), Qt::CaseInsensitive);
}

// Repaints during a run at most this often, so a database of many tables
// does not spend its time drawing the status bar.
constexpr qint64 kRepaintMs = 25;

} // namespace

TfrmMain::TfrmMain(const TVariant& variant, std::unique_ptr<TUserDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent),
      variant_(variant),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()),
      opener_(std::make_unique<TDesktopOpener>()),
      folders_(SystemExportFolders()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Размеры объектов базы"));
    setWindowIcon(QIcon(QStringLiteral(":/morvane/morvane.png")));
    setAcceptDrops(true);

    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(body_);

    CreateTree();
    if (variant_.HasTreemap) {
        // The tree over the treemap of its rows; either can be dragged shut.
        auto* split = new QSplitter(Qt::Vertical, body_);
        split->setObjectName(QStringLiteral("splTreemap"));
        // The tree with the fields pane under it, where the build has one.
        split->addWidget(variant_.HasFieldsPane ? AttachFieldsPane(*this, split, pnlFields) : VST);
        pnlTreemap = new TTreemapPanel(*VST, *VSTModel, analysis_, split);
        split->addWidget(pnlTreemap);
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
    if (variant_.HasMap) {
        pnlMap = new TMapPanel(body_);
        pnlMap->hide();
        layout->addWidget(pnlMap, 1);
    }
    CreateMenu();
    new TComparison(*this);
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
    analysis_.OnProgress = [this](const std::string& text, int32_t position, int32_t maximum) {
        ShowProgress(QString::fromStdString(text), position, maximum);
    };
    analysis_.OnStatus = [this](const std::string& text) { ShowStatus(QString::fromStdString(text)); };

    resize(variant_.WindowSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), variant_.WindowSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    sinceRepaint_.start();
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

    mniCopy = new QAction(QStringLiteral("Копировать"), VST);
    mniCopy->setObjectName(QStringLiteral("mniCopy"));
    mniCopy->setShortcut(QKeySequence::Copy);
    mniCopy->setShortcutContext(Qt::WidgetShortcut);
    VST->addAction(mniCopy);
    VST->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(mniCopy, &QAction::triggered, this, [this] { RunCommand([this] { CopySelection(); }); });
    connect(VST, &TResultTree::CopyRequested, this, [this] { RunCommand([this] { CopySelection(); }); });
}

void TfrmMain::CreateMenu() {
    QMenuBar* bar = menuBar();
    N1 = bar->addAction(QStringLiteral("Открыть"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N1->setShortcutContext(Qt::WindowShortcut);
    addAction(N1);
    connect(N1, &QAction::triggered, this, [this] { RunCommand([this] { N1Click(); }); });

    N2 = bar->addMenu(QStringLiteral("Настройки"));
    N2->setObjectName(QStringLiteral("N2"));
    N4 = N2->addAction(QStringLiteral("Разделять тысячи"));
    N4->setObjectName(QStringLiteral("N4"));
    N4->setCheckable(true);
    N4->setChecked(variant_.SeparateThousands);
    VSTModel->SetSeparateThousands(variant_.SeparateThousands);
    connect(N4, &QAction::triggered, this, [this] { RunCommand([this] { N4Click(); }); });
    N5 = N2->addAction(QStringLiteral("Анализ удаленных записей (медленно!)"));
    N5->setObjectName(QStringLiteral("N5"));
    N5->setCheckable(true);
    N5->setChecked(variant_.AnalyseDeleted);
    connect(N5, &QAction::triggered, this, [this] { RunCommand([this] { N5Click(); }); });
    mniShowFree = N2->addAction(QStringLiteral("Показывать свободное место"));
    mniShowFree->setObjectName(QStringLiteral("mniShowFree"));
    mniShowFree->setCheckable(true);
    mniShowFree->setChecked(false);
    connect(mniShowFree, &QAction::triggered, this, [this] { RunCommand([this] { mniShowFreeClick(); }); });

    N3 = bar->addMenu(QStringLiteral("Экспорт"));
    N3->setObjectName(QStringLiteral("N3"));
    html1 = N3->addAction(QStringLiteral("-> html"));
    html1->setObjectName(QStringLiteral("html1"));
    Word1 = N3->addAction(QStringLiteral("-> Word"));
    Word1->setObjectName(QStringLiteral("Word1"));
    mniExportXLS = N3->addAction(QStringLiteral("-> EXCEL"));
    mniExportXLS->setObjectName(QStringLiteral("mniExportXLS"));
    connect(html1, &QAction::triggered, this, [this] { RunCommand([this] { html1Click(); }); });
    connect(Word1, &QAction::triggered, this, [this] { RunCommand([this] { Word1Click(); }); });
    connect(mniExportXLS, &QAction::triggered, this, [this] { RunCommand([this] { mniExportXLSClick(); }); });

    if (variant_.HasMap) {
        mniCDmap = bar->addAction(QStringLiteral("Карта 1СD"));
        mniCDmap->setObjectName(QStringLiteral("mniCDmap"));
        mniCDmap->setCheckable(true);
        mniCDmap->setVisible(false);
        connect(mniCDmap, &QAction::triggered, this, [this] { RunCommand([this] { mniCDmapClick(); }); });
    }

    mniAbout = bar->addAction(QStringLiteral("О программе"));
    mniAbout->setObjectName(QStringLiteral("mniAbout"));
    connect(mniAbout, &QAction::triggered, this, [this] { RunCommand([this] { mniAboutClick(); }); });
}

QString TfrmMain::AboutText() const {
    return variant_.ProgramName + QStringLiteral(" ") + QStringLiteral(MORVANE_VERSION) +
           QStringLiteral("\nРазмеры объектов файловой базы 1С:Предприятия 8 (*.1CD)");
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
    ProgressBar->setFixedWidth(320);
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    bar->addPermanentWidget(ProgressBar);
    bar->hide();
}

void TfrmMain::RunCommand(const std::function<void()>& command) {
    RunGuarded(command, [this](const QString& message) { ApplicationError(message); });
}

void TfrmMain::ApplicationError(const QString& message) {
    // A run that failed leaves no rows: the picture says why.
    if (pnlTreemap && (!VSTModel->Tree() || VSTModel->Tree()->Empty())) pnlTreemap->ShowFailure(message);
    dialogs_->ShowError(this, message);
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
    if (running_) return;  // a run never starts inside another
    running_ = true;
    struct TRunning {
        bool& flag;
        ~TRunning() { flag = false; }
    } runningGuard{running_};
    TWaitCursor wait;

    lastFileName_ = fileName;
    setWindowTitle(QStringLiteral("Размеры таблиц: ") + fileName);
    lblSpace->clear();
    lblSpace->hide();
    pnlBreakdown->ShowBreakdown(nullptr, false);
    pnlBreakdown->hide();
    // The tree shows nothing while the rows are rebuilt, and shows the rows
    // again however the run ends.
    if (pnlFields) pnlFields->ShowTable(nullptr, -1);
    VSTModel->SetTree(nullptr);
    struct TResume {
        TfrmMain& form;
        ~TResume() {
            if (form.VSTModel->Tree() != &form.analysis_.Rows()) form.VSTModel->SetTree(&form.analysis_.Rows());
        }
    } resume{*this};
    ProgressBar->setVisible(true);

    if (!analysis_.LoadDatabase(LocalPath(fileName), N5->isChecked())) {
        wait.Restore();
        if (pnlTreemap) pnlTreemap->ShowFailure(QStringLiteral("Ошибка чтения БД"));
        dialogs_->ShowError(this, QStringLiteral("Ошибка чтения БД"));
        return;
    }
    VSTModel->SetTree(&analysis_.Rows());
    VSTModel->SortBy(colTotal, true);
    sortColumn_ = colTotal;
    sortDescending_ = true;
    VSTHeader->setSortIndicator(colTotal, Qt::DescendingOrder);
    statusBar()->hide();
    if (mniCDmap) mniCDmap->setVisible(true);
    ShowSpaceSummary();
    // A file cut short still shows what it holds; the tables beyond its end
    // carry their errors.
    if (!analysis_.Manager()->Truncation.empty())
        dialogs_->ShowMessage(this, QString::fromStdString(analysis_.Manager()->Truncation));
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
    lblSpace->setText(QString::fromStdString(SpaceSummaryLine(*space, N4->isChecked())));
    // Under the tree: hidden with it while the map is shown.
    lblSpace->setVisible(!VST->isHidden());
}

void TfrmMain::ShowProgress(const QString& text, int position, int maximum) {
    if (statusBar()->isHidden()) statusBar()->show();
    StatusText->setText(text);
    // A range of 0 .. 0 would make the bar a busy indicator.
    ProgressBar->setRange(0, std::max(maximum, 1));
    ProgressBar->setValue(position);
    RepaintNow(position == 0 || position >= maximum);
    emit ProgressStepShown(StatusText->text(), ProgressBar->value(), maximum > 0 ? ProgressBar->maximum() : maximum);
}

void TfrmMain::ShowStatus(const QString& text) {
    ProgressBar->hide();
    StatusText->setText(text);
    RepaintNow(true);
    emit StatusShown(StatusText->text());
}

void TfrmMain::RepaintNow(bool force) {
    if (!force && sinceRepaint_.elapsed() < kRepaintMs) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceRepaint_.restart();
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
    if (!lastFileName_.isEmpty()) LoadDatabase(lastFileName_);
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
    if (pnlFields) pnlFields->parentWidget()->setVisible(!shown);  // the tree's splitter
    lblSpace->setVisible(!shown && !lblSpace->text().isEmpty());
    pnlBreakdown->setVisible(!shown && !pnlBreakdown->text().isEmpty());
    pnlMap->setVisible(shown);
    if (!shown) return;
    if (lastFileName_.isEmpty()) {
        if (!map_) dialogs_->ShowMessage(this, QStringLiteral("Вначале нужно открыть базу"));
        return;
    }
    // Built once per analysed file: a map of an earlier file is replaced.
    const std::string file = LocalPath(lastFileName_);
    if (map_ && map_->FileName() == file) return;
    pnlMap->SetMap(nullptr);
    map_ = std::make_unique<TDBMap>(file);
    // A page's owner is named as the tree names it.
    map_->SetOwnerText([this](const std::string& table) { return analysis_.OwnerText(table); });
    TWaitCursor wait;
    struct TShow {
        TfrmMain& form;
        ~TShow() {
            form.pnlMap->SetMap(form.map_.get());
            form.SizeMapGrid();
        }
    } show{*this};
    map_->Build();
}

void TfrmMain::SetFileOpener(std::unique_ptr<TFileOpener> opener) {
    opener_ = opener ? std::move(opener) : std::make_unique<TDesktopOpener>();
}

TTreeExportSettings TfrmMain::ExportSettings() const {
    TTreeExportSettings settings{variant_.PlainExports, lastFileName_.toStdString()};
    settings.AnalysedAt = analysis_.AnalysedAt();
    settings.Summary = FileSummary(analysis_.Space(), analysis_.Breakdown());
    return settings;
}

QString TfrmMain::ExportPath(const QString& name, bool& fellBack) const {
    const TExportTarget target = ChooseExportFolder(folders_);
    fellBack = target.FellBack;
    return QDir(target.Folder).filePath(name);
}

void TfrmMain::ExportWritten(const QString& path, bool fellBack) {
    if (fellBack) {
        ProgressBar->hide();
        StatusText->setText(QStringLiteral("Папка программы недоступна для записи, файл сохранён: ") +
                            QDir::toNativeSeparators(path));
        statusBar()->show();
    }
    opener_->Open(path);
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
    WriteExportFileWith(path, LocalPath(lastFileName_), [&](const std::string& temporary) { WriteXlsx(view, temporary); });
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
