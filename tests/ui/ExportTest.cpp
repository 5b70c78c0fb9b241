// The window's exports and clipboard: each export file written into the
// export folder with the tree's shown columns and all its rows, then handed
// to the open action; the fallback folder when the program's is not
// writable; errors of files that cannot be written; the clipboard formats of
// the selected rows.
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "ui/ClipboardFormats.h"
#include "ui/ExportLocale.h"
#include "tests/ui/FakeDialogs.h"
#include "tests/ui/WindowFixture.h"
#include "analysis/FormatNumber.h"
#include "ui/MainWindow.h"
#include "ui/ResultTree.h"
#include "ui/RowModel.h"
#include "render/RtfExport.h"
#include "ui/TreeHeader.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

// A window whose exports go to folder and whose open action only records.
TTestWindow MakeTestWindow(const TVariant& variant, const QString& folder, QStringList fallbacks = {}) {
    TTestWindow f = uitest::MakeTestWindow(variant);
    f->SetExportFolders({folder, std::move(fallbacks)});
    return f;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int Count(const QByteArray& text, const QByteArray& what) { return int(text.count(what)); }

// A document with a tabular section (a group of two) and a table whose
// object name needs quoting in every text format.
void FillGrouped(TRowTree& tree) {
    tree.AddTableRow(Row("_Document12", "Документ.Заказ", 1000, 2000, 0), {});
    tree.AddTableRow(Row("_Document12_VT30", "Документ.Заказ.Товары; склад", 3000, 500, 1234567), "Документ.Заказ");
    tree.AddTableRow(Row("CONFIG", "Справочник \"Цены\"", 21070, 12288, 77824), {});
}

QModelIndex FindRow(const QAbstractItemModel& m, const QString& table, int level, const QModelIndex& parent = {}) {
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        if (level == 0 && i.data().toString() == table) return i;
        if (level > 0)
            if (QModelIndex found = FindRow(m, table, level - 1, i); found.isValid()) return found;
    }
    return {};
}

std::optional<QString> Unzip() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (tool.isEmpty()) return std::nullopt;
    return tool;
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
    QString olderDb_;
    fx::DbPlacement olderLayout_;
    std::unique_ptr<QTemporaryDir> dir_;

    QString Folder(const QString& name) {
        const QString path = dir_->filePath(name);
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase() {
        olderDb_ = QString::fromStdString(
            WriteTempFile(fx::BuildImage(SampleDb(fx::Layout::Older), &olderLayout_), "Export.1CD"));
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void eachExportWritesItsFileAndOpensIt_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::newRow("html") << "exportHtmlAction"
                              << "Export.html";
        QTest::newRow("Word") << "exportRtfAction"
                              << "Export.rtf";
        QTest::newRow("Excel") << "exportExcelAction"
                               << "Export.xlsx";
        QTest::newRow("CSV") << "exportCsvAction"
                             << "Export.csv";
        QTest::newRow("Excel table") << "exportFlatAction"
                                     << "Export (таблица).xlsx";
    }

    void eachExportWritesItsFileAndOpensIt() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        const QString folder = Folder(QStringLiteral("each-") + action);
        TTestWindow f = MakeTestWindow(FullVariant(), folder);
        f->LoadDatabase(olderDb_);
        const QString path = QDir(folder).filePath(file);
        // An earlier export is replaced without asking.
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'o'));
        }
        f->findChild<QAction*>(action)->trigger();
        QVERIFY2(f.Dialogs->Errors.isEmpty(), qPrintable(f.Dialogs->Errors.join('\n')));
        QCOMPARE(*f.Opened, QStringList{path});
        // The status line names the file, replaced here.
        QVERIFY(!f->statusBar()->isHidden());
        QCOMPARE(f->StatusLabel()->text(), QStringLiteral("Файл заменён: ") + QDir::toNativeSeparators(path));
        const QByteArray bytes = ReadAll(path);
        QVERIFY(!bytes.contains("ooooo"));
        const int rows = int(olderLayout_.tables.size());

        if (file.endsWith(QStringLiteral(".html"))) {
            QVERIFY(bytes.startsWith("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n"));
            // Titled with the file's name; its full path once in the body.
            QVERIFY(bytes.contains("<title>" + QFileInfo(olderDb_).fileName().toUtf8() + "</title>"));
            // (The treemap above the table names the file in its own heading.)
            QByteArray outsidePicture = bytes;
            if (const int svg = bytes.indexOf("<div><svg"); svg >= 0)
                outsidePicture.remove(svg, bytes.indexOf("</svg>", svg) - svg);
            QCOMPARE(Count(outsidePicture, olderDb_.toUtf8()), 1);
            QVERIFY(bytes.indexOf(olderDb_.toUtf8()) > bytes.indexOf("<body>"));
            // The ten columns of the tree and "Назначение", "На диске", "% файла".
            QCOMPARE(Count(bytes, "<th scope=\"col\""), 13);
            for (const char* title : {">Назначение</th>", ">На диске</th>", ">% файла</th>"})
                QVERIFY(bytes.contains(title));
            QCOMPARE(Count(bytes, " <tr class=\"default\">"), rows);
            // The file-level summary below the table.
            QVERIFY(bytes.indexOf("<table class=\"default summary\">") > bytes.indexOf("</tbody>"));
            QVERIFY(bytes.contains("<th scope=\"row\">Размер файла</th>"));
            // The advice closes the page.
            QVERIFY(bytes.indexOf("<h2>Что можно вернуть</h2>") > bytes.indexOf("<table class=\"default summary\">"));
            QVERIFY(bytes.endsWith("</body>\r\n</html>\r\n"));
            // Every table of the file, with its figures as the tree shows them.
            for (const auto& t : olderLayout_.tables)
                QVERIFY2(bytes.contains(">" + QByteArray::fromStdString(t.name) + "</td>"), t.name.c_str());
            const uint64_t data = olderLayout_.tables[1].data.length;
            QVERIFY(bytes.contains(">" + QByteArray::fromStdString(FormatNumber(data, true)) + "</td>"));
        } else if (file.endsWith(QStringLiteral(".rtf"))) {
            QVERIFY(bytes.startsWith("{\\rtf1\\ansi"));
            QVERIFY(bytes.contains("\\pard\\par"));
            QVERIFY(bytes.endsWith("\\par\r\n}"));
            QVERIFY(bytes.contains(QByteArray::fromStdString(RtfEscape("Размер файла: "))));
            // The header row's definition and the rows' one.
            QCOMPARE(Count(bytes, "\\cellx"), 26);
            QCOMPARE(Count(bytes, "\\trhdr"), 1);
            QCOMPARE(Count(bytes, "\\row"), rows + 1);
            const bool letter = MeasureOf(QLocale::system()) == TMeasureSystem::US;
            QVERIFY(bytes.contains(letter ? "\\paperw15840\\paperh12240" : "\\paperw16840\\paperh11907"));
            QVERIFY(bytes.contains(QByteArray::fromStdString(RtfEscape("Справочник"))));
        } else if (file.endsWith(QStringLiteral(".csv"))) {
            // UTF-8 with its mark, the Russian locale's ";" and plain digits.
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(bytes.contains("Таблица;"));
            const uint64_t data = olderLayout_.tables[1].data.length;
            QVERIFY(bytes.contains(";" + QByteArray::number(qulonglong(data)) + ";"));
            QCOMPARE(Count(bytes, "\r\n") >= rows + 1, true);
        } else {
            QVERIFY(bytes.startsWith("PK\x03\x04"));
            const auto unzip = Unzip();
            if (!unzip) QSKIP("the unzip tool is not installed: the workbook's parts are not checked");
            QProcess test;
            test.start(*unzip, {QStringLiteral("-t"), path});
            QVERIFY(test.waitForFinished(30000));
            QVERIFY2(test.exitCode() == 0, test.readAll().constData());
            QProcess strings;
            strings.start(*unzip, {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
            QVERIFY(strings.waitForFinished(30000));
            const QByteArray xml = strings.readAllStandardOutput();
            QVERIFY(xml.contains("Справочник"));
            QVERIFY(xml.contains("Размер записи"));
            QVERIFY(!xml.contains("<t>Свободно</t>"));
            QVERIFY(xml.contains("Размер файла")); // the "Файл" sheet
            // The flat table: its own "Роль" column.
            QCOMPARE(xml.contains("<t>Роль</t>"), action == QStringLiteral("exportFlatAction"));
        }
    }

    // The HTML header has a cell per shown column, in display order; the
    // rows have as many cells (the fixture has no groups).
    void exportsTakeTheShownColumns_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("cells");
        // "Назначение", "На диске" and "% файла" are shown in both builds.
        QTest::newRow("full, deleted shown") << true << true << false << 13;
        QTest::newRow("full, deleted hidden") << true << false << false << 9;
        QTest::newRow("full, deleted and free shown") << true << true << true << 14;
        QTest::newRow("full, free only") << true << false << true << 10;
        QTest::newRow("plain, deleted hidden") << false << false << false << 9;
        QTest::newRow("plain, deleted shown") << false << true << false << 11;
        QTest::newRow("plain, deleted and free shown") << false << true << true << 12;
    }

    void exportsTakeTheShownColumns() {
        QFETCH(bool, full);
        QFETCH(bool, deleted);
        QFETCH(bool, free);
        QFETCH(int, cells);
        const QString folder = Folder(QStringLiteral("columns"));
        TTestWindow f = MakeTestWindow(full ? FullVariant() : PlainVariant(), folder);
        if (f->DeletedScanAction()->isChecked() != deleted) f->DeletedScanAction()->trigger();
        if (free) f->ShowFreeAction()->trigger();
        f->LoadDatabase(olderDb_);
        // "Объект 1С" dragged to the front is exported first.
        f->TreeHeader()->moveSection(f->TreeHeader()->visualIndex(colObject), 0);
        f->ExportHtmlAction()->trigger();
        f->ExportRtfAction()->trigger();
        QVERIFY(f.Dialogs->Errors.isEmpty());
        const QByteArray html = ReadAll(QDir(folder).filePath(QStringLiteral("Export.html")));
        QCOMPARE(Count(html, "<th scope=\"col\""), cells);
        QCOMPARE(Count(html, "<td class=\"normalborder"), cells * int(olderLayout_.tables.size()));
        QVERIFY(html.indexOf(">Объект 1С</th>") < html.indexOf(">Таблица</th>"));
        QCOMPARE(html.contains(">Свободно</th>"), free);
        QCOMPARE(html.contains(">Размер удал-х</th>"), deleted);
        QCOMPARE(html.contains(">Кол-во записей</th>"), full && deleted);
        const QByteArray rtf = ReadAll(QDir(folder).filePath(QStringLiteral("Export.rtf")));
        QCOMPARE(Count(rtf, "\\cellx"), 2 * cells);
        QCOMPARE(rtf.contains(QByteArray::fromStdString(RtfEscape("Свободно") + "\\b0\\cell")), free);
    }

    // The plain build's renderings: no page size in the RTF; the page is the
    // same HTML5 page in both builds (the plain build's variant of the table
    // markup is the clipboard's).
    void plainBuildExports() {
        const QString folder = Folder(QStringLiteral("plain"));
        TTestWindow f = MakeTestWindow(PlainVariant(), folder);
        f->LoadDatabase(olderDb_);
        f->ExportHtmlAction()->trigger();
        f->ExportRtfAction()->trigger();
        const QByteArray html = ReadAll(QDir(folder).filePath(QStringLiteral("Export.html")));
        QVERIFY(html.startsWith("<!DOCTYPE html>\r\n"));
        QVERIFY(!html.contains("<style type=\"text/css\">"));
        const QByteArray rtf = ReadAll(QDir(folder).filePath(QStringLiteral("Export.rtf")));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(!rtf.contains("\\paperw"));
        QVERIFY(!rtf.contains("\\row\r\n"));

        TTestWindow full = MakeTestWindow(FullVariant(), Folder(QStringLiteral("plain-full")));
        full->LoadDatabase(olderDb_);
        full->ExportHtmlAction()->trigger();
        const QByteArray fullHtml = ReadAll(Folder(QStringLiteral("plain-full")) + QStringLiteral("/Export.html"));
        QVERIFY(fullHtml.startsWith("<!DOCTYPE html>\r\n"));
        QVERIFY(!fullHtml.contains("<style type=\"text/css\">"));
        // The full build's page shows the treemap first, then the table.
        QVERIFY(fullHtml.contains("<div><svg xmlns="));
        QVERIFY(fullHtml.indexOf("</svg>") < fullHtml.indexOf("<table class=\"default\">"));
    }

    // Before any database: HTML and RTF hold the header row only, Excel
    // does nothing at all.
    void emptyTree() {
        const QString folder = Folder(QStringLiteral("empty"));
        TTestWindow f = MakeTestWindow(FullVariant(), folder);
        f->ExportHtmlAction()->trigger();
        f->ExportRtfAction()->trigger();
        f->ExportExcelAction()->trigger();
        QVERIFY(f.Dialogs->Errors.isEmpty());
        const QString html = QDir(folder).filePath(QStringLiteral("Export.html"));
        const QString rtf = QDir(folder).filePath(QStringLiteral("Export.RTF"));
        QCOMPARE(*f.Opened, (QStringList{html, rtf}));
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("Export.xlsx"))));
        const QByteArray page = ReadAll(html);
        QCOMPARE(Count(page, "<th "), 13);
        QCOMPARE(Count(page, "<td "), 0);
        // No file: the program names the page, which is never left untitled.
        QVERIFY(page.contains("<title>" + QByteArray::fromStdString(ProgramVersion()) + "</title>"));
        QCOMPARE(Count(ReadAll(rtf), "\\row"), 1);
    }

    void unwritableProgramFolderFallsBack() {
        // A "folder" under a plain file can be neither used nor created.
        const QString blocker = dir_->filePath(QStringLiteral("not-a-folder"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString program = blocker + QStringLiteral("/bin");
        const QString fallback = dir_->filePath(QStringLiteral("documents/not-yet"));
        TTestWindow f = MakeTestWindow(FullVariant(), program, {blocker + QStringLiteral("/docs"), fallback});
        f->LoadDatabase(olderDb_);
        f->ExportHtmlAction()->trigger();
        QVERIFY(f.Dialogs->Errors.isEmpty());
        const QString path = QDir(fallback).filePath(QStringLiteral("Export.html"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(*f.Opened, QStringList{path});
        QVERIFY(!f->statusBar()->isHidden());
        QVERIFY(f->Progress()->isHidden());
        QVERIFY2(f->StatusLabel()->text().endsWith(QDir::toNativeSeparators(path)),
                 qPrintable(f->StatusLabel()->text()));

        const TExportTarget none = ChooseExportFolder({program, {blocker + QStringLiteral("/docs")}});
        QCOMPARE(none.Folder, program);
        QVERIFY(!none.FellBack);
    }

    // A file that cannot be written: an error box with the path and the
    // system's reason; nothing is opened.
    void fileThatCannotBeWritten_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::newRow("html") << "exportHtmlAction"
                              << "Export.html";
        QTest::newRow("Word") << "exportRtfAction"
                              << "Export.rtf";
        QTest::newRow("Excel") << "exportExcelAction"
                               << "Export.xlsx";
    }

    void fileThatCannotBeWritten() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        const QString folder = Folder(QStringLiteral("locked-") + action);
        const QString path = QDir(folder).filePath(file);
        QVERIFY(QDir().mkpath(path)); // a folder where the file should go
        TTestWindow f = MakeTestWindow(FullVariant(), folder);
        f->LoadDatabase(olderDb_);
        f->findChild<QAction*>(action)->trigger();
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QVERIFY2(f.Dialogs->Errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(f.Dialogs->Errors[0]));
        QVERIFY(f.Opened->isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // An export file that is the database - a symbolic or a hard link to it
    // where the export goes - is refused; the database keeps its bytes.
    void exportNeverWritesTheDatabase_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hard");
        for (bool hard : {false, true}) {
            const char* how = hard ? "hard link" : "symbolic link";
            QTest::newRow(qPrintable(QStringLiteral("html, ") + how)) << "exportHtmlAction"
                                                                      << "Export.html" << hard;
            QTest::newRow(qPrintable(QStringLiteral("Word, ") + how)) << "exportRtfAction"
                                                                      << "Export.rtf" << hard;
            QTest::newRow(qPrintable(QStringLiteral("Excel, ") + how)) << "exportExcelAction"
                                                                       << "Export.xlsx" << hard;
        }
    }

    void exportNeverWritesTheDatabase() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(bool, hard);
        const QString folder = Folder(QStringLiteral("same-") + action + (hard ? "-hard" : "-soft"));
        const QString db = QDir(folder).filePath(QStringLiteral("base.1CD"));
        QVERIFY(QFile::copy(olderDb_, db));
        const QByteArray before = ReadAll(db);
        const QString path = QDir(folder).filePath(file);
#ifdef _WIN32
        // Windows lets only administrators make symbolic links.
        if (!hard) QSKIP("symbolic links need administrator rights on Windows");
#endif
        std::error_code linked;
        const std::filesystem::path from = db.toStdU16String(), to = path.toStdU16String();
        hard ? std::filesystem::create_hard_link(from, to, linked) : std::filesystem::create_symlink(from, to, linked);
        QVERIFY2(!linked, linked.message().c_str());
        TTestWindow f = MakeTestWindow(FullVariant(), folder);
        f->LoadDatabase(db);
        f.Dialogs->SaveAnswers = {path};
        f->findChild<QAction*>(action)->trigger();
        QCOMPARE(f.Dialogs->Errors.size(), 1);
        QVERIFY2(f.Dialogs->Errors[0].contains(QStringLiteral("это файл базы данных")),
                 qPrintable(f.Dialogs->Errors[0]));
        QVERIFY(f.Opened->isEmpty());
        QCOMPARE(ReadAll(db), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    }

    void localeDecidesSeparatorAndPaper() {
        struct Case {
            QLocale locale;
            const char* separator;
            TMeasureSystem measure;
        };
        const Case cases[] = {
            {QLocale(QLocale::Russian, QLocale::Russia), ";", TMeasureSystem::Metric},
            {QLocale(QLocale::German, QLocale::Germany), ";", TMeasureSystem::Metric},
            {QLocale(QLocale::English, QLocale::UnitedStates), ",", TMeasureSystem::US},
            {QLocale(QLocale::English, QLocale::UnitedKingdom), ",", TMeasureSystem::Metric},
            {QLocale::c(), ",", TMeasureSystem::Metric},
        };
        for (const Case& c : cases) {
            QCOMPARE(ListSeparatorOf(c.locale), std::string(c.separator));
            QVERIFY2(MeasureOf(c.locale) == c.measure, qPrintable(c.locale.name()));
        }
    }

    // Two selected rows, a child row and a top-level row, in every format.
    void clipboardHoldsTheSelectedRows() {
        TRowTree tree; // outlives the window that shows it
        FillGrouped(tree);
        TTestWindow f = MakeTestWindow(FullVariant(), Folder(QStringLiteral("clipboard")));
        f->DeletedScanAction()->trigger(); // columns 6-9 hidden: six columns
        for (int c : {colPurpose, colDisk, colShare}) f->TreeHeader()->setSectionHidden(c, true);
        f->TreeModel()->SetTree(&tree);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.Window.get()));
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();

        // Nothing selected: the clipboard is left alone.
        f->CopyAction()->trigger();
        QVERIFY(!clipboard->mimeData() || clipboard->mimeData()->formats().isEmpty());

        const QModelIndex child = FindRow(*f->TreeModel(), QStringLiteral("_Document12_VT30"), 1);
        const QModelIndex top = FindRow(*f->TreeModel(), QStringLiteral("CONFIG"), 0);
        QVERIFY(child.isValid() && top.isValid());
        f->Tree()->selectionModel()->select(top, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        f->Tree()->selectionModel()->select(child, QItemSelectionModel::Select | QItemSelectionModel::Rows);

        // Ctrl+C in the tree, and "Копировать" of its context menu.
        for (int way = 0; way < 2; ++way) {
            clipboard->clear();
            if (way == 0) {
                f->Tree()->setFocus();
                QTest::keySequence(f->Tree(), QKeySequence::Copy);
            } else {
                QVERIFY(f->Tree()->actions().contains(f->CopyAction()));
                QCOMPARE(f->CopyAction()->text(), QStringLiteral("&Копировать"));
                QCOMPARE(f->Tree()->contextMenuPolicy(), Qt::ActionsContextMenu);
                f->CopyAction()->trigger();
            }
            const QMimeData* mime = clipboard->mimeData();
            QVERIFY(mime);
            for (const char* format : {"text/plain", "text/html", "text/csv", "application/rtf", "text/rtf"})
                QVERIFY2(mime->hasFormat(QString::fromLatin1(format)), format);

            // Tree order (the child's group comes first); every name in one
            // column, plain digits in every text target, tabs in the plain one.
            QCOMPARE(mime->text(),
                     QStringLiteral("Таблица\tОбъект 1С\tВсего\tРазмер данных\tРазмер индексов\tРазмер блобов\r\n"
                                    "_Document12_VT30\tДокумент.Заказ.Товары; склад\t1238067\t3000\t500\t1234567\r\n"
                                    "CONFIG\t\"Справочник \"\"Цены\"\"\"\t111182\t21070\t12288\t77824\r\n"));
            QCOMPARE(QString::fromUtf8(mime->data(QStringLiteral("text/csv"))),
                     QStringLiteral("Таблица;Объект 1С;Всего;Размер данных;Размер индексов;Размер блобов\r\n"
                                    "_Document12_VT30;\"Документ.Заказ.Товары; склад\";1238067;3000;500;1234567\r\n"
                                    "CONFIG;\"Справочник \"\"Цены\"\"\";111182;21070;12288;77824\r\n"));
            const QString html = mime->html();
            QCOMPARE(html.count(QStringLiteral("<th ")), 6);
            QCOMPARE(html.count(QStringLiteral(" <tr class=\"default\">")), 2);
            QVERIFY(html.contains(QStringLiteral(">Справочник &quot;Цены&quot;</td>")));
            QVERIFY(html.contains(QStringLiteral(">1238067</td>")));
            QVERIFY(!html.contains(QStringLiteral("&nbsp;</td>"))); // no cell for the depth
            QVERIFY(!html.contains(QStringLiteral("colspan")));
            const QByteArray rtf = mime->data(QStringLiteral("application/rtf"));
            QVERIFY(rtf.startsWith("{\\rtf1"));
            QCOMPARE(rtf, mime->data(QStringLiteral("text/rtf")));
            QCOMPARE(Count(rtf, "\\row"), 3);
        }

        // Unticked "Разделять тысячи" and another locale: plain digits and
        // commas between the CSV cells.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        f->ThousandsAction()->trigger();
        f->CopyAction()->trigger();
        const QString csv = QString::fromUtf8(clipboard->mimeData()->data(QStringLiteral("text/csv")));
        QVERIFY2(csv.contains(
                     QStringLiteral("\r\n_Document12_VT30,Документ.Заказ.Товары; склад,1238067,3000,500,1234567\r\n")),
                 qPrintable(csv));

        // A share carries the locale's decimal separator in every text target.
        f->TreeHeader()->setSectionHidden(colShare, false);
        const TRowNode* config = f->TreeModel()->NodeOf(top);
        const QString share = QString::fromStdString(CellText(config->Row, colShare, false));
        QVERIFY(share.contains(QLatin1Char(',')));
        for (const bool russian : {false, true}) {
            QLocale::setDefault(russian ? QLocale(QLocale::Russian, QLocale::Russia)
                                        : QLocale(QLocale::English, QLocale::UnitedStates));
            f->CopyAction()->trigger();
            const QString shown = russian ? share : QString(share).replace(QLatin1Char(','), QLatin1Char('.'));
            const QMimeData* mime = clipboard->mimeData();
            QVERIFY2(mime->text().contains(QLatin1Char('\t') + shown + QLatin1Char('\t')), qPrintable(mime->text()));
            QVERIFY(mime->html().contains(QLatin1Char('>') + shown + QStringLiteral("</td>")));
            const QString cells = QString::fromUtf8(mime->data(QStringLiteral("text/csv")));
            QVERIFY2(cells.contains((russian ? QStringLiteral(";") : QStringLiteral(",")) + shown +
                                    (russian ? QStringLiteral(";") : QStringLiteral(","))) ||
                         cells.contains(QLatin1Char('"') + shown + QLatin1Char('"')),
                     qPrintable(cells));
        }
    }
};

QTEST_MAIN(ExportTest)
#include "ExportTest.moc"
