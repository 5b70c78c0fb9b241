#pragma once
// The pane under the result tree: the selected table's fields (attribute,
// type, bytes in the records, blobs, share of the table) beside its largest
// records, with copying (Ctrl+C) and exports of the fields. A group row
// shows its main table. A view over the analysis' field report: nothing here
// reads the file.
#include <QWidget>
#include <functional>
#include <memory>

#include "FieldReport.h"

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

    // Ctrl+C: the selected fields (all of them when none is selected) as
    // tab-separated text and HTML.
    void CopySelection();
    void ExportHtml();
    void ExportRtf();
    void ExportXlsx();

    QLabel* Caption;
    QTableView* FieldsView;
    QTableView* TopView;
    TFieldsModel* FieldsModel;
    TFieldsModel* TopModel;
    QToolButton* HtmlButton;
    QToolButton* WordButton;
    QToolButton* ExcelButton;

private:
    void UpdateCaption();
    std::unique_ptr<TFieldReport> report_;
    int tableIndex_ = -1;
    bool separate_ = true;
};

} // namespace morvane
