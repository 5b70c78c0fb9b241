/*
 * Makes a field report for one table, shows its fields and largest records side by side, and
 * copies or exports them. ShowTable builds the report; report_ owns it and both models point into
 * it, so they are detached before it is replaced or destroyed. An export asks ChoosePath for a
 * file and then hands a writing function to the Export callback. Exports take the whole report in
 * its own order, while a copy follows the selection and the sort on screen.
 */
#include "ui/fields/FieldsPane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <tuple>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/Analysis.h"
#include "ui/ExportLocale.h"
#include "ui/ExportFiles.h"
#include "render/fields/FieldColumns.h"
#include "render/fields/FieldExport.h"
#include "ui/fields/FieldsModel.h"
#include "analysis/FormatNumber.h"
#include "render/HtmlExport.h"

namespace morvane {

namespace {

// The column count depends on the model's kind and not on a report, so widths can be set here
// while the model is still empty.
QTableView* MakeView(QWidget* parent, TFieldsModel* model, const char* name) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(18);
    // Must precede setSortingEnabled, which sorts at once by the column the indicator names; -1
    // stands for no column and keeps the report's order.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->setSortingEnabled(true);
    view->setWordWrap(false);
    const bool fields = model->Kind() == TFieldsModel::TKind::Fields;
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnWidth(c, fields ? FieldColumnInfo(c).Width : TopColumnInfo(c).Width);
    // The last column of the records takes the spare width; the fields keep the widths set above.
    view->horizontalHeader()->setStretchLastSection(!fields);
    return view;
}

QToolButton* MakeButton(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    // Disabled until ShowTable has a report to export.
    b->setEnabled(false);
    return b;
}

} // namespace

TFieldsPane::TFieldsPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fieldsPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 0, 6, 0);
    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("fieldsCaption"));
    Caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(Caption, 1);
    HtmlButton = MakeButton(this, QStringLiteral("HTML…"), "fieldsHtmlButton");
    WordButton = MakeButton(this, QStringLiteral("RTF…"), "fieldsWordButton");
    ExcelButton = MakeButton(this, QStringLiteral("Excel…"), "fieldsExcelButton");
    CsvButton = MakeButton(this, QStringLiteral("CSV…"), "fieldsCsvButton");
    HtmlButton->setToolTip(QStringLiteral("Сохранить поля и записи страницей HTML"));
    WordButton->setToolTip(QStringLiteral("Сохранить поля и записи документом RTF (Word)"));
    ExcelButton->setToolTip(QStringLiteral("Сохранить поля и записи книгой Excel"));
    CsvButton->setToolTip(QStringLiteral("Сохранить поля и записи файлом CSV"));
    for (QToolButton* b : {HtmlButton, WordButton, ExcelButton, CsvButton}) bar->addWidget(b);
    layout->addLayout(bar);

    // The models are children of the pane, so they are deleted by the base class after the pane's
    // own members; the destructor has to allow for that.
    FieldsModel = new TFieldsModel(TFieldsModel::TKind::Fields, this);
    TopModel = new TFieldsModel(TFieldsModel::TKind::Top, this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("fieldsSplitter"));
    FieldsView = MakeView(split, FieldsModel, "FieldsView");
    TopView = MakeView(split, TopModel, "TopView");
    split->addWidget(FieldsView);
    split->addWidget(TopView);
    // The largest records keep room for their names (a configuration file's
    // name and its object are long).
    split->setStretchFactor(0, 5);
    split->setStretchFactor(1, 4);
    layout->addWidget(split, 1);
    const auto emptyLabel = [](QTableView* view, const char* name) {
        // A child of the viewport lies over the cells and belongs to no layout, so its geometry is
        // set by hand in UpdateEmptyStates and eventFilter.
        auto* l = new QLabel(view->viewport());
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        l->setForegroundRole(QPalette::PlaceholderText);
        // Clicks pass through to the table below, so its context menu still opens.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->hide();
        return l;
    };
    FieldsEmpty = emptyLabel(FieldsView, "fieldsEmptyLabel");
    TopEmpty = emptyLabel(TopView, "topEmptyLabel");
    // Installed after both labels exist, because the filter resizes them without a check.
    for (QTableView* v : {FieldsView, TopView}) v->viewport()->installEventFilter(this);

    auto* copy = new QAction(QStringLiteral("Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works while the focus is in the pane or a child of it, and leaves the same keys
    // free for the rest of the window.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy);
    // The same action is added to the fields table as well, where ActionsContextMenu builds the
    // menu from the widget's own actions.
    FieldsView->addAction(copy);
    FieldsView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
    connect(HtmlButton, &QToolButton::clicked, this, [this] { ExportHtml(); });
    connect(WordButton, &QToolButton::clicked, this, [this] { ExportRtf(); });
    connect(ExcelButton, &QToolButton::clicked, this, [this] { ExportXlsx(); });
    connect(CsvButton, &QToolButton::clicked, this, [this] { ExportCsv(); });
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A replaceable default: ChoosePath goes through this function, so a caller can answer without
    // a dialog.
    AskSavePath = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранение полей таблицы"), suggested, filter);
    };
    // Comes last because it touches the views, models, buttons and labels made above; it leaves
    // the prompt in the caption and the buttons disabled.
    ShowTable(nullptr, -1);
}

// report_ is destroyed before the child models and views are, so the models let go of it first and
// cannot read freed memory during the teardown.
TFieldsPane::~TFieldsPane() {
    FieldsModel->SetReport(nullptr);
    TopModel->SetReport(nullptr);
}

// Detaching the models comes before report_.reset(), or the views could ask for cells of a report
// already freed. An index outside the analysis' tables ends like -1: no report, and TableIndex()
// is -1.
void TFieldsPane::ShowTable(const TAnalysis* analysis, int tableIndex) {
    FieldsModel->SetReport(nullptr);
    TopModel->SetReport(nullptr);
    report_.reset();
    tableIndex_ = -1;
    const T1CDManager* m = analysis ? analysis->Manager() : nullptr;
    // The sign is tested before the cast, as -1 turned into an unsigned number would be huge.
    if (m && tableIndex >= 0 && static_cast<std::size_t>(tableIndex) < m->Tables().Count()) {
        report_ = std::make_unique<TFieldReport>(MakeFieldReport(*analysis, m->Tables()[std::size_t(tableIndex)]));
        tableIndex_ = tableIndex;
    }
    // SetReport restores the report's order, so the header arrow must go too. A sort set off by
    // this change does nothing, because the models have no report at this point.
    for (QTableView* v : {FieldsView, TopView}) v->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    FieldsModel->SetReport(report_.get());
    TopModel->SetReport(report_.get());
    for (QToolButton* b : {HtmlButton, WordButton, ExcelButton, CsvButton}) b->setEnabled(report_ != nullptr);
    UpdateCaption();
    UpdateEmptyStates();
}

// Without a report the text stays empty: the caption already asks for a table to be chosen.
QString TFieldsPane::FieldsEmptyText() const {
    if (!report_ || !report_->Fields.empty()) return {};
    return QStringLiteral("нет полей");
}

// The order of the tests picks the reason. Without figures the list says that the analysis was
// off, whatever the record count; with figures, 0 live records gives "нет записей", and 20 live
// records with an empty list gives "нет блобов".
QString TFieldsPane::TopEmptyText() const {
    if (!report_ || !report_->Top.empty()) return {};
    if (!report_->HasFigures) return QStringLiteral("нет данных: анализ удаленных записей выключен");
    if (report_->LiveRecords == 0) return QStringLiteral("нет записей");
    return QStringLiteral("нет блобов");
}

void TFieldsPane::UpdateEmptyStates() {
    for (auto [label, text, view] :
         {std::tuple{FieldsEmpty, FieldsEmptyText(), FieldsView}, std::tuple{TopEmpty, TopEmptyText(), TopView}}) {
        label->setText(text);
        // The label may have missed no resize, but its first geometry has to come from here.
        label->setGeometry(view->viewport()->rect());
        label->setVisible(!text.isEmpty());
    }
}

bool TFieldsPane::eventFilter(QObject* watched, QEvent* event) {
    // A resize of either viewport refits both labels. The event is still passed on, so the table
    // handles its own resize.
    if (event->type() == QEvent::Resize && (watched == FieldsView->viewport() || watched == TopView->viewport())) {
        FieldsEmpty->setGeometry(FieldsView->viewport()->rect());
        TopEmpty->setGeometry(TopView->viewport()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

QString TFieldsPane::ChoosePath(const QString& extension, const QString& filter) {
    // Without a report or a way to ask, the result is the same as a cancelled dialog, and the
    // exports stop there.
    if (!report_ || !AskSavePath) return {};
    // The table's name, made safe for a file name.
    QString base = QString::fromStdString(report_->Table);
    // Letters and digits of any alphabet stay, as do "_" and "-"; "A.B/C" becomes "A_B_C". With
    // the extension ".csv" the suggested name is then "Поля A_B_C.csv".
    for (QChar& c : base)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-')) c = QLatin1Char('_');
    if (base.isEmpty()) base = QStringLiteral("Fields");
    const QString suggested = QDir(lastFolder_).filePath(QStringLiteral("Поля ") + base + extension);
    QString path = AskSavePath(suggested, filter);
    // A cancelled dialog keeps the folder remembered from the last choice.
    if (!path.isEmpty()) lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

void TFieldsPane::UpdateCaption() {
    if (!report_) {
        Caption->setText(QStringLiteral("Выберите таблицу, чтобы увидеть её поля"));
        return;
    }
    QString text = QString::fromStdString(FieldsHeading(*report_) + "   " + FieldsSummary(*report_, separate_));
    // At most one remark is added, and missing figures come first. Otherwise damaged and capped
    // references are counted together: 2 and 3 are shown as 5.
    if (!report_->HasFigures)
        text += QStringLiteral("   (без анализа удаленных записей цифр по полям нет)");
    else if (report_->DamagedRefs() || report_->CappedRefs())
        text += QStringLiteral("   повреждённых ссылок на блобы: ") +
                QString::fromStdString(FormatNumber(report_->DamagedRefs() + report_->CappedRefs(), separate_));
    Caption->setText(text);
}

// The flag is kept here for the caption, copies and exports, and passed to the models for their
// cells. The caption is rebuilt because its numbers are already formatted text.
void TFieldsPane::SetSeparateThousands(bool separate) {
    separate_ = separate;
    FieldsModel->SetSeparateThousands(separate);
    TopModel->SetSeparateThousands(separate);
    UpdateCaption();
}

// Copies the report so that the heading data stays with the rows, then swaps in the chosen fields.
// The rows come from the fields table, and the largest records are left out.
void TFieldsPane::CopySelection() {
    if (!report_) return;
    // The rows in the order shown; all of them when none is selected.
    TFieldReport part = *report_;
    part.Fields.clear();
    const QModelIndexList rows = FieldsView->selectionModel()->selectedRows();
    std::vector<int> picked;
    for (const QModelIndex& i : rows) picked.push_back(i.row());
    // Selected rows may arrive in the order they were picked: 5 and then 2 must be copied as 2, 5.
    std::sort(picked.begin(), picked.end());
    if (picked.empty())
        for (int r = 0; r < FieldsModel->rowCount(); ++r) picked.push_back(r);
    // Model rows are translated through ReportRow, or a sorted table would copy other fields than
    // the ones selected.
    for (int r : picked) part.Fields.push_back(report_->Fields[FieldsModel->ReportRow(r)]);
    part.Top.clear();
    auto mime = std::make_unique<QMimeData>();
    mime->setText(QString::fromStdString(RenderFieldsTsv(part, separate_)));
    mime->setHtml(QString::fromStdString(RenderFieldsHtml(part, separate_)));
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

void TFieldsPane::ExportHtml() {
    if (!report_ || !Export) return;
    const QString path = ChoosePath(QStringLiteral(".html"), QStringLiteral("Страницы HTML (*.html)"));
    if (path.isEmpty()) return;
    // The text is rendered before Export is called, and the function passed on captures it by
    // reference. Export must therefore call that function before returning and not store it.
    const std::string html = RenderFieldsHtml(*report_, separate_);
    // An absolute path: the window writes it there and says so.
    Export(path, [&](const QString& path, const std::string& db) { WriteExportFile(path, html, db); });
}

void TFieldsPane::ExportRtf() {
    if (!report_ || !Export) return;
    const QString path = ChoosePath(QStringLiteral(".rtf"), QStringLiteral("Документы RTF (*.rtf)"));
    if (path.isEmpty()) return;
    // Rendered after the path is known, so a cancelled dialog costs no rendering.
    const std::string rtf = RenderFieldsRtf(*report_, separate_);
    Export(path, [&](const QString& path, const std::string& db) { WriteExportFile(path, rtf, db); });
}

void TFieldsPane::ExportXlsx() {
    if (!report_ || !Export) return;
    const QString path = ChoosePath(QStringLiteral(".xlsx"), QStringLiteral("Книги Excel (*.xlsx)"));
    if (path.isEmpty()) return;
    // Unlike the text formats, the workbook is filled while the callback runs, so report_ must
    // stay in place until Export returns.
    Export(path, [&](const QString& target, const std::string& db) {
        WriteExportFileWith(target, db, [&](TWorkbook& book) { WriteFieldsXlsx(*report_, separate_, book); });
    });
}

void TFieldsPane::ExportCsv() {
    if (!report_ || !Export) return;
    const QString path = ChoosePath(QStringLiteral(".csv"), QStringLiteral("Файлы CSV (*.csv)"));
    if (path.isEmpty()) return;
    // The list separator of the program's locale, as the window's copy uses.
    const std::string csv = RenderFieldsCsv(*report_, ListSeparatorOf(QLocale()));
    Export(path, [&](const QString& target, const std::string& db) { WriteExportFile(target, csv, db); });
}

} // namespace morvane
