#pragma once
// The map panel (pnlMap): the grid, and under it a 61-pixel strip with the
// three labels about the selected page and a key to the colours.
#include <QWidget>

#include "DBMapUtils.h"

class QLabel;

namespace morvane {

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
    void dgMapSelectCell(std::size_t col, std::size_t row);

    QLabel* lblFile;
    TMapGrid* dgMap;
    QWidget* pnlInfo;
    QLabel* lblData;
    QLabel* lblStatus;
    QLabel* lblOffset;

private:
    void BuildLegend(QWidget* host);
    const TDBMap* map_ = nullptr;
    TMapPalette palette_;
    QWidget* legend_ = nullptr;
};

} // namespace morvane
