#pragma once
// The main window: the menu, the result tree, the page map
// panel and the status bar with its progress bar. The analysis runs on a
// worker thread (TAnalysisRun); meanwhile the window paints and answers, the
// previous tree stays shown, and Esc or "Отмена" stops the run. Each finished
// run hands its TAnalysis over and ResultsShown tells the views.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

#include "analysis/Analysis.h"
#include "ui/AnalysisRun.h"
#include "ui/ExportFiles.h"
#include "ui/FileOpener.h"
#include "ui/UserDialogs.h"
#include "ui/Variant.h"
#include "ui/WindowSettings.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;
class QSplitter;

namespace morvane {

class TBreakdownPanel;
class TAdvicePanel;
class TChangeNotice;
class TColumnFit;
class TKindTotalsPane;
class TTreeFilter;
class TDBMap;
class TFieldsPane;
struct TTreeExportSettings;
class TMapBuild;
class TMapPanel;
class TResultTree;
class TRowModel;
class TTreeHeader;
class TTreemapPanel;
struct TTreeState;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // dialogs: the message boxes and the open dialog (the platform's when
    // none is given).
    explicit MainWindow(const TVariant& variant, std::unique_ptr<TUserDialogs> dialogs = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    const TVariant& Variant() const { return variant_; }
    TUserDialogs& Dialogs() const { return *dialogs_; }
    // The analysis whose rows the tree shows (an empty one before the first
    // run; a failed run leaves the previous one).
    TAnalysis& Analysis() { return analysis_; }
    const TAnalysis& Analysis() const { return analysis_; }
    // The database the tree shows; empty when it shows none.
    const QString& ShownFileName() const { return shownFileName_; }
    // A run is under way (the window waits for it in LoadDatabase).
    bool Running() const { return running_; }
    // The file the last run was given, also when it failed; empty before.
    const QString& LastFileName() const { return lastFileName_; }
    const TDBMap* Map() const { return map_.get(); }
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }

    // "Открыть": asks for a file and analyses it.
    void OpenFile();
    // The analysis run on a file: on a worker thread, while this waits in a
    // local event loop, so the window keeps painting and taking commands;
    // returns once the run has ended and its outcome is shown.
    void LoadDatabase(const QString& fileName);
    // Esc or "Отмена" during a run: the run stops, the previous rows stay
    // and the status line says "Анализ отменён".
    void CancelAnalysis();
    // F5: the last file again, keeping what the user did in the tree.
    void Rerun();
    // "Разделять тысячи" was switched: numbers are formatted again.
    void ThousandsToggled();
    // "Анализ удаленных записей (медленно!)" was switched: shows or hides
    // the deleted-record columns and analyses the last file again.
    void DeletedScanToggled();
    // "Показывать свободное место" was switched: shows or hides the column
    // "Свободно".
    void ShowFreeToggled();
    // "Карта 1СD" was switched: shows the map (building it for the analysed
    // file when it has none or one of another file) or the tree.
    void MapToggled();
    // "HTML…", "RTF (Word)…", "Excel…", "CSV…": a save dialog proposes the
    // database's name with the format's suffix ("Export.html", "Export.RTF",
    // "Export.xlsx", "Export.csv" with no database) in the folder saved to
    // last (the export folder at first); the file is written and opened.
    // Excel does nothing for an empty tree; the others then hold the header
    // row only.
    void ExportHtml();
    void ExportRtf();
    void ExportExcel();
    void ExportCsv();
    // "Excel (таблица)…": one row per table with its kind, for filters and pivot tables.
    void ExportFlat();
    // The database's name + suffix proposed (name without a database).
    void ExportWorkbook(const QString& title, const QString& suffix, const QString& name, bool flat);
    // "Копировать" (Ctrl+C): the selected rows to the clipboard.
    void CopySelection();
    // "О программе": the program's name and version in a message box.
    void ShowAbout();
    QString AboutText() const;

    // The system's open action (tests replace it).
    void SetFileOpener(std::unique_ptr<TFileOpener> opener);
    // Where the exports go: the program's folder, else the fallbacks.
    void SetExportFolders(TExportFolders folders) { folders_ = std::move(folders); }
    const TExportFolders& ExportFolders() const { return folders_; }
    void HeaderClicked(Qt::MouseButton button, int column);
    void ShowProgress(const QString& text, int position, int maximum);
    void SizeMapGrid();
    // The window changed size: the map re-flows to the new width.
    void FitToSize();

    // Where runs read the database (tests give slow or failing sources).
    void SetSourceFactory(TAnalysisRun::TSourceFactory factory) { sourceFactory_ = std::move(factory); }
    // The worker threads of every run and of the analysis of a compared
    // database (the program sets it once at start; 1 before).
    void SetThreads(unsigned threads) { threads_ = threads; }
    unsigned Threads() const { return threads_; }

    // The settings the window reads now and writes as they change and when it
    // closes (none: nothing is remembered, as in the tests that do not ask).
    void SetSettings(std::shared_ptr<QSettings> settings);
    QSettings* Settings() const { return settings_.get(); }
    void SaveSettings();
    // "Сбросить настройки": the settings go; the switches, the sort, the
    // measure and the window's size are those of a first start.
    void ResetSettings();
    // Opened files, newest first (at most kRecentFilesMax).
    const QStringList& RecentFiles() const { return prefs_.RecentFiles; }
    // The folder a file dialog (key: "open", "export", "snapshot",
    // "compare") showed last; empty when none yet.
    QString LastFolder(const QString& key) const { return prefs_.Folders.value(key); }
    void RememberFolder(const QString& key, const QString& file);
    // A file was saved: the status line names it.
    void FileSaved(const QString& path, bool replaced = false);
    // The size the window starts with on the screen it opens on: the
    // variant's, smaller where the screen is.
    static QSize StartSize(const TVariant& variant, const QRect& available);

    // Runs a command; an error that leaves it is shown in an error box.
    void RunCommand(const std::function<void()>& command);
    // Analyses file once the message loop runs (a file named at start or
    // dropped on the window).
    void OpenLater(const QString& fileName);

    // The window's widgets, for the parts that hook into it and for tests.
    TResultTree* Tree() const { return tree_; }
    TRowModel* TreeModel() const { return treeModel_; }
    TTreeHeader* TreeHeader() const { return treeHeader_; }
    TMapPanel* MapPanel() const { return mapPanel_; }
    TTreemapPanel* TreemapPanel() const { return treemapPanel_; }
    TFieldsPane* FieldsPane() const { return fieldsPane_; }
    QAction* OpenAction() const { return openAction_; } // "Открыть файл…" (Ctrl+O)
    QMenu* OpenMenu() const { return openMenu_; }       // "Открыть", ending with the recent files
    QAction* ClearRecentAction() const { return clearRecentAction_; }
    QAction* ResetSettingsAction() const { return resetSettingsAction_; }
    QAction* FindAction() const { return findAction_; } // Ctrl+F
    TTreeFilter* Filter() const { return treeFilter_; }
    TKindTotalsPane* KindsPane() const { return kindsPane_; }
    QSplitter* Splitter() const { return treeSplitter_; }
    QAction* ExportCsvAction() const { return exportCsvAction_; }
    QMenu* SettingsMenu() const { return settingsMenu_; }         // "Настройки"
    QAction* ThousandsAction() const { return thousandsAction_; } // "Разделять тысячи"
    QAction* DeletedScanAction() const { return deletedScanAction_; } // "Анализ удаленных записей (медленно!)"
    QAction* ShowFreeAction() const { return showFreeAction_; }
    QMenu* ExportMenu() const { return exportMenu_; } // "Экспорт"
    QAction* ExportHtmlAction() const { return exportHtmlAction_; }
    QAction* ExportRtfAction() const { return exportRtfAction_; }
    QAction* ExportExcelAction() const { return exportExcelAction_; }
    QAction* ExportFlatAction() const { return exportFlatAction_; }
    QAction* MapAction() const { return mapAction_; }
    QAction* CopyAction() const { return copyAction_; }
    QAction* AboutAction() const { return aboutAction_; }
    QAction* RerunAction() const { return rerunAction_; }
    QAction* CancelAction() const { return cancelAction_; }
    QLabel* SpaceLabel() const { return spaceLabel_; }
    TBreakdownPanel* BreakdownPanel() const { return breakdownPanel_; }
    TAdvicePanel* AdvicePanel() const { return advicePanel_; }
    QLabel* StatusLabel() const { return statusLabel_; }
    QLabel* BytesLabel() const { return bytesLabel_; }
    QProgressBar* Progress() const { return progressBar_; }
    QPushButton* CancelButton() const { return cancelButton_; }

signals:
    // A run's rows are shown (a new file or the same one again): views that
    // show the analysis (map, panes) take it from Analysis() here.
    void ResultsShown();
    // After each table step (text, position, maximum); the status bar draws
    // the latest step at most every 40 ms, the first and last at once.
    void ProgressStepShown(const QString& text, int position, int maximum);
    // After a run's status text ("Чтение конфигурации 1С", ...) was shown.
    void StatusShown(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenu();
    void CreateStatusBar();
    void CreateTree();
    void SetDeletedColumnsShown(bool shown);
    void ShowStatus(const QString& text);
    void FlushProgress();
    void ShowSpaceSummary();
    // Commands that would touch the rows or start another run wait while a
    // run goes on; the status bar shows the run's progress and "Отмена".
    void SetRunCommandsEnabled(bool enabled);
    void BeginRunStatus();
    void ShowRunBytes();
    // Results of a finished run; kept the user's view when rerun on the
    // file already shown.
    void ShowResults(std::unique_ptr<TAnalysis> result, const TTreeState* kept);
    // A run that did not give rows: what was shown stays (title, rows,
    // views); message says which file and why.
    void KeepShownAfterFailure(const QString& fileName, const QString& message);
    // The map of the shown file: dropped when the file changes, built again
    // when it is shown.
    void MapFollowsTree();
    void BuildMap();
    void FitNameColumn();
    // The lines under the tree as high as they need, a quarter of the window at most.
    void FitFileInfo();
    TTreeExportSettings ExportSettings() const;
    // Path of name in the export folder; fellBack when it is not the program's.
    QString ExportPath(const QString& name, bool& fellBack) const;
    void ExportWritten(const QString& path, bool fellBack);
    void ApplicationError(const QString& message);
    // The title for the file shown or analysed ("Размеры таблиц: FILE").
    void ShowTitle(const QString& fileName);
    void ApplyWindowState(const TWindowState& state);
    void FillRecentMenu();
    void AddRecentFile(const QString& file);
    // The export's path through the save dialog; empty when cancelled.
    QString AskExportPath(const QString& title, const QString& suffix, const QString& defaultName,
                          const QString& filter);
    void ShowReady(qint64 ms);

    TResultTree* tree_;
    TRowModel* treeModel_;
    TTreeHeader* treeHeader_;
    TMapPanel* mapPanel_ = nullptr;         // none in a build without the map
    TTreemapPanel* treemapPanel_ = nullptr; // none in a build without the treemap
    TFieldsPane* fieldsPane_ = nullptr;     // none in a build without the fields pane
    QAction* openAction_;
    QMenu* settingsMenu_;
    QAction* thousandsAction_;
    QAction* deletedScanAction_;
    QAction* showFreeAction_;
    QMenu* exportMenu_;
    QMenu* openMenu_;
    QAction* clearRecentAction_;
    QAction* resetSettingsAction_;
    QAction* findAction_;
    QAction* exportCsvAction_;
    TTreeFilter* treeFilter_ = nullptr;
    TKindTotalsPane* kindsPane_ = nullptr; // with the treemap only
    QSplitter* treeSplitter_ = nullptr;    // tree over the panes below it
    TColumnFit* fit_ = nullptr;
    QScrollArea* fileInfoArea_ = nullptr;
    QAction* exportHtmlAction_;
    QAction* exportRtfAction_;
    QAction* exportExcelAction_;
    QAction* exportFlatAction_;
    QAction* mapAction_ = nullptr;    // none in a build without the map
    QAction* copyAction_;             // the tree's context menu
    QAction* aboutAction_;            // "О программе"
    QAction* rerunAction_;            // F5, a window shortcut
    QAction* cancelAction_;           // Esc while a run goes on
    QLabel* spaceLabel_;              // the file's free-space line under the tree
    TChangeNotice* changeNotice_;     // above the tree: the file changed during the run
    TBreakdownPanel* breakdownPanel_; // the file's parts under it
    TAdvicePanel* advicePanel_;       // "Что можно вернуть", above the parts
    QLabel* statusLabel_;
    QLabel* bytesLabel_;        // bytes read of the file, rate, time left
    QProgressBar* progressBar_; // tables built of all
    QPushButton* cancelButton_; // "Отмена", shown while a run goes on

    const TVariant variant_;
    std::unique_ptr<TUserDialogs> dialogs_;
    std::unique_ptr<TFileOpener> opener_;
    TExportFolders folders_;
    TAnalysis analysis_; // a finished run's analysis is moved in
    TAnalysisRun::TSourceFactory sourceFactory_;
    unsigned threads_ = 1;
    TAnalysisRun* run_ = nullptr;   // the run under way, owned by LoadDatabase
    TMapBuild* mapBuild_ = nullptr; // the map being built, owned by BuildMap
    QTimer runTimer_;               // refreshes the bytes line during a run
    struct TProgressStep {
        QString Text;
        int Position = 0;
        int Maximum = 0;
    } pendingProgress_; // the latest table step, drawn by FlushProgress
    // A step the run announced while tables were still being read (the
    // configuration is read beside them): shown once the last table is in.
    bool tablesUnderway_ = false;
    QString heldStatus_;
    QTimer progressFlush_;
    QElapsedTimer sinceProgress_;
    QString lastFileName_;
    QString shownFileName_;
    std::unique_ptr<TDBMap> map_;
    std::shared_ptr<QSettings> settings_;
    TWindowState prefs_; // recent files, folders and the sort a new file gets
    QString readyText_;  // "Готово: …", back on the status line after a file saved
    QTimer savedTimer_;
    QWidget* body_ = nullptr;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    bool running_ = false;
    bool closePending_ = false;
    mutable bool exportReplaces_ = false; // the export path chosen last held a file
};

} // namespace morvane
