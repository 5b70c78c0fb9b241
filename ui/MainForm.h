#pragma once
// The main window (TfrmMain): the menu, the result tree VST, the page map
// panel and the status bar with its progress bar. All work runs on the
// window's thread and blocks it until done; the window repaints after each
// step so the progress shows.
#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "Analysis.h"
#include "ExportFiles.h"
#include "FileOpener.h"
#include "UserDialogs.h"
#include "Variant.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;

namespace morvane {

class TBreakdownPanel;
class TDBMap;
class TFieldsPane;
struct TTreeExportSettings;
class TMapPanel;
class TResultTree;
class TRowModel;
class TTreeHeader;
class TTreemapPanel;

class TfrmMain final : public QMainWindow {
    Q_OBJECT
public:
    // dialogs: the message boxes and the open dialog (the platform's when
    // none is given).
    explicit TfrmMain(const TVariant& variant, std::unique_ptr<TUserDialogs> dialogs = nullptr,
                      QWidget* parent = nullptr);
    ~TfrmMain() override;

    const TVariant& Variant() const { return variant_; }
    TUserDialogs& Dialogs() const { return *dialogs_; }
    TAnalysis& Analysis() { return analysis_; }
    // The file the last run was given, also when it failed; empty before.
    const QString& LastFileName() const { return lastFileName_; }
    const TDBMap* Map() const { return map_.get(); }
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }

    // "Открыть": asks for a file and analyses it.
    void N1Click();
    // The analysis run on a file.
    void LoadDatabase(const QString& fileName);
    // "Разделять тысячи" was switched: numbers are formatted again.
    void N4Click();
    // "Анализ удаленных записей (медленно!)" was switched: shows or hides
    // the deleted-record columns and analyses the last file again.
    void N5Click();
    // "Показывать свободное место" was switched: shows or hides the column
    // "Свободно".
    void mniShowFreeClick();
    // "Карта 1СD" was switched: shows the map (building it for the analysed
    // file when it has none or one of another file) or the tree.
    void mniCDmapClick();
    // "-> html", "-> Word", "-> EXCEL": write "Export.html", "Export.RTF" or
    // "Export.xlsx" into the export folder and open it. Excel does nothing
    // for an empty tree; the others then hold the header row only.
    void html1Click();
    void Word1Click();
    void mniExportXLSClick();
    // "Копировать" (Ctrl+C): the selected rows to the clipboard.
    void CopySelection();
    // "О программе": the program's name and version in a message box.
    void mniAboutClick();
    QString AboutText() const;

    // The system's open action (tests replace it).
    void SetFileOpener(std::unique_ptr<TFileOpener> opener);
    // Where the exports go: the program's folder, else the fallbacks.
    void SetExportFolders(TExportFolders folders) { folders_ = std::move(folders); }
    const TExportFolders& ExportFolders() const { return folders_; }
    void VSTHeaderClick(Qt::MouseButton button, int column);
    void ShowProgress(const QString& text, int position, int maximum);
    void SizeMapGrid();
    // The window changed size: the map re-flows to the new width.
    void FormResize();

    // Runs a command; an error that leaves it is shown in an error box.
    void RunCommand(const std::function<void()>& command);
    // Analyses file once the message loop runs (a file named at start or
    // dropped on the window).
    void OpenLater(const QString& fileName);

    TResultTree* VST;
    TRowModel* VSTModel;
    TTreeHeader* VSTHeader;
    TMapPanel* pnlMap = nullptr;  // none in a build without the map
    TTreemapPanel* pnlTreemap = nullptr;  // none in a build without the treemap
    TFieldsPane* pnlFields = nullptr;  // none in a build without the fields pane
    QAction* N1;
    QMenu* N2;
    QAction* N4;
    QAction* N5;
    QAction* mniShowFree;
    QMenu* N3;
    QAction* html1;
    QAction* Word1;
    QAction* mniExportXLS;
    QAction* mniCDmap = nullptr;  // none in a build without the map
    QAction* mniCopy;             // the tree's context menu
    QAction* mniAbout;            // "О программе"
    QLabel* lblSpace;             // the file's free-space line under the tree
    TBreakdownPanel* pnlBreakdown;  // the file's parts under it
    QLabel* StatusText;
    QProgressBar* ProgressBar;

signals:
    // After each progress step, with what the status bar then shows.
    void ProgressStepShown(const QString& text, int position, int maximum);
    // After a run's status text ("Чтение конфигурации 1С", ...) was shown.
    void StatusShown(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenu();
    void CreateStatusBar();
    void CreateTree();
    void SetDeletedColumnsShown(bool shown);
    void ShowStatus(const QString& text);
    void RepaintNow(bool force);
    void ShowSpaceSummary();
    TTreeExportSettings ExportSettings() const;
    // Path of name in the export folder; fellBack when it is not the program's.
    QString ExportPath(const QString& name, bool& fellBack) const;
    void ExportWritten(const QString& path, bool fellBack);
    void ApplicationError(const QString& message);

    const TVariant variant_;
    std::unique_ptr<TUserDialogs> dialogs_;
    std::unique_ptr<TFileOpener> opener_;
    TExportFolders folders_;
    TAnalysis analysis_;
    QString lastFileName_;
    std::unique_ptr<TDBMap> map_;
    QWidget* body_ = nullptr;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    bool running_ = false;
    QElapsedTimer sinceRepaint_;
};

} // namespace morvane
