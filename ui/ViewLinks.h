#pragma once
// The views of the window kept in step: the tree's current row outlines its
// rectangle in the treemap (TTreemapPanel) and lights its pages in the page
// map, the others faded, with their count and the first; a page of a table
// selected in the map makes that table the tree's current row, and a double
// click on it goes back to the tree there. The row's context menu offers
// "Показать поля", "Показать на карте страниц" and "Копировать имя".
#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QModelIndex;

namespace morvane {

class MainWindow;
struct TRowNode;

// The tables of a row (indexes in the database's table list): its own and,
// for a group row, those of every row below it; each once.
std::vector<int> TablesOfRow(const TRowNode& row);
// How the map names a row's pages: the table and its object, or the group's object.
QString RowCaption(const TRowNode& row);
// The text "Копировать имя" puts on the clipboard: a table row's table name,
// a group row's object name.
QString RowName(const TRowNode& row);

class TViewLinks final : public QObject {
    Q_OBJECT
public:
    explicit TViewLinks(MainWindow& window);

    // The row of the table at index table of the table list becomes the
    // tree's current row (its groups opened, scrolled into view); false when
    // no row shows that table.
    bool SelectTable(int table);

    void ShowFields();
    void ShowOnMap();
    void CopyName();

    QAction* ShowFieldsAction;
    QAction* ShowOnMapAction;
    QAction* CopyNameAction;

private:
    // The map lights the current row's pages; scroll: to the first of them.
    void CurrentRowShown(const QModelIndex& current, bool scroll);
    const TRowNode* CurrentRow() const;

    MainWindow& window_;
    bool fromMap_ = false; // the current row is being set from a page of the map
};

} // namespace morvane
