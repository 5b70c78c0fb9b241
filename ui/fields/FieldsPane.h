#pragma once
// The pane under the result tree: the selected table's fields (attribute,
// type, bytes in the records, blobs, share of the table) beside its largest
// records, with copying (Ctrl+C) and exports of the fields. A group row
// shows its main table. A view over the analysis' field report: nothing here
// reads the file.
#include <QWidget>
#include <functional>
#include <memory>

#include "analysis/fields/FieldReport.h"

class QLabel;
class QTableView;
class QToolButton;

namespace morvane {

class TAnalysis;
class TFieldsModel;

class TFieldsPane final : public QWidget {
    Q_OBJECT
public:
    explicit TFieldsPane(QWidget* parent = nullptr);
    ~TFieldsPane() override;

    // The table at tableIndex of the analysis; -1 (or no analysis) empties the pane.
    void ShowTable(const TAnalysis* analysis, int tableIndex);
    void SetSeparateThousands(bool separate);
    const TFieldReport* Report() const { return report_.get(); }
    int TableIndex() const { return tableIndex_; }

    // Writes an export file: the window picks the path (its export folder),
    // calls write with it and opens the file. Unset: the buttons do nothing.
    // write gets the target and the database file, which it must never be.
    std::function<void(const QString& fileName,
                       const std::function<void(const QString& path, const std::string& databasePath)>& write)>
        Export;

    // Asked for the file an export writes, with the name it suggests and the
    // dialog's filter; empty: cancelled. The platform's save dialog (in the
    // folder chosen last, at first the documents folder) unless tests set it.
    std::function<QString(const QString& suggested, const QString& filter)> AskSavePath;

    // Ctrl+C: the selected fields (all of them when none is selected) as
    // tab-separated text and HTML.
    void CopySelection();
    void ExportHtml();
    void ExportRtf();
    void ExportXlsx();
    void ExportCsv();
    // What the pane says where a list is empty ("нет записей", "нет блобов",
    // "нет полей"); empty when the list has rows.
    QString FieldsEmptyText() const;
    QString TopEmptyText() const;

    QLabel* Caption;
    QTableView* FieldsView;
    QTableView* TopView;
    TFieldsModel* FieldsModel;
    TFieldsModel* TopModel;
    QToolButton* HtmlButton;
    QToolButton* WordButton;
    QToolButton* ExcelButton;
    QToolButton* CsvButton;
    QLabel* FieldsEmpty; // over the lists while they are empty
    QLabel* TopEmpty;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateCaption();
    void UpdateEmptyStates();
    // The path chosen for an export of this kind; empty when cancelled.
    QString ChoosePath(const QString& extension, const QString& filter);
    QString lastFolder_;
    std::unique_ptr<TFieldReport> report_;
    int tableIndex_ = -1;
    bool separate_ = true;
};

} // namespace morvane
