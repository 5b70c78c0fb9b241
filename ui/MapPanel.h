#pragma once
// The map panel: the grid, and under it a 61-pixel strip with the
// three labels about the selected page and a key to the colours.
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/DBMapUtils.h"

class QLabel;

namespace morvane {

class TMapOverview;

class TMapPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TMapPanel(QWidget* parent = nullptr);

    // The map drawn, or nullptr; the panel does not own it.
    void SetMap(const TDBMap* map);
    const TDBMap* Map() const { return map_; }
    void SetMapPalette(const TMapPalette& palette);
    // The database the map is of, named above the grid; empty for none.
    void SetFileName(const QString& fileName);

    void SizeMapGrid();
    void SelectCell(std::size_t col, std::size_t row);

    // The pages of tables (indexes in the database's table list) stand out,
    // the others fade; the line above the grid names them (name), counts
    // them and gives the first, and the grid scrolls to it. An empty list
    // shows every page alike.
    void ShowTables(const std::vector<int>& tables, const QString& name);
    // Pages of the highlight and the first of them (none: the page count).
    std::size_t LitPages() const { return litPages_; }
    std::size_t FirstLitPage() const { return firstLit_; }
    // The configuration object of a table, for the line about a page.
    std::function<QString(int table)> ObjectOf;

    QLabel* HighlightLabel;
    TMapOverview* Overview() const { return overview_; }
    QLabel* FileLabel;
    TMapGrid* Grid;
    QWidget* InfoPanel;
    QLabel* DataLabel;
    QLabel* StatusLabel;
    QLabel* OffsetLabel;

signals:
    // A page of a table was selected (clicked, or reached with the keys).
    void TableChosen(int table);
    // A page of a table was double-clicked.
    void TableActivated(int table);
    // Another map (or none) was set.
    void MapChanged();

private:
    int TableAt(std::size_t col, std::size_t row) const;
    void BuildLegend(QWidget* host);
    const TDBMap* map_ = nullptr;
    TMapPalette palette_;
    QWidget* legend_ = nullptr;
    TMapOverview* overview_ = nullptr;
    std::size_t litPages_ = 0, firstLit_ = 0;
};

} // namespace morvane
