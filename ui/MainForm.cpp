#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "DBMap.h"
#include "ErrorHandler.h"
#include "MapPanel.h"
#include "ResultTree.h"
#include "RowModel.h"
#include "TreeHeader.h"
#include "UserDialogs.h"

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
    : QMainWindow(parent), variant_(variant), dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()) {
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
    layout->addWidget(VST);
    if (variant_.HasMap) {
        pnlMap = new TMapPanel(body_);
        pnlMap->hide();
        layout->addWidget(pnlMap);
    }
    CreateMenu();
    CreateStatusBar();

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
    // when the scan is on.
    for (int c : variant_.DeletedColumns) VSTHeader->SetColumnOptions(c, {variant_.AnalyseDeleted, true, true});
    VSTHeader->setSortIndicator(-1, Qt::AscendingOrder);
    connect(VSTHeader, &TTreeHeader::HeaderClick, this,
            [this](Qt::MouseButton button, int column) { RunCommand([&] { VSTHeaderClick(button, column); }); });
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

    N3 = bar->addMenu(QStringLiteral("Экспорт"));
    N3->setObjectName(QStringLiteral("N3"));
    html1 = N3->addAction(QStringLiteral("-> html"));
    html1->setObjectName(QStringLiteral("html1"));
    Word1 = N3->addAction(QStringLiteral("-> Word"));
    Word1->setObjectName(QStringLiteral("Word1"));
    mniExportXLS = N3->addAction(QStringLiteral("-> EXCEL"));
    mniExportXLS->setObjectName(QStringLiteral("mniExportXLS"));
    for (QAction* a : {html1, Word1, mniExportXLS}) a->setEnabled(false);

    if (variant_.HasMap) {
        mniCDmap = bar->addAction(QStringLiteral("Карта 1СD"));
        mniCDmap->setObjectName(QStringLiteral("mniCDmap"));
        mniCDmap->setCheckable(true);
        mniCDmap->setVisible(false);
        connect(mniCDmap, &QAction::triggered, this, [this] { RunCommand([this] { mniCDmapClick(); }); });
    }
}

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

void TfrmMain::ApplicationError(const QString& message) { dialogs_->ShowError(this, message); }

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
    // The tree shows nothing while the rows are rebuilt, and shows the rows
    // again however the run ends.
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

void TfrmMain::N4Click() { VSTModel->SetSeparateThousands(N4->isChecked()); }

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
