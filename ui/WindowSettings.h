#pragma once
// What the window remembers between runs of the program, in QSettings (the
// platform's usual place: the registry on Windows, ~/.config on Linux): the
// switches of "Настройки", the window's geometry and state, the splitter
// between the tree and the panes below it, the sort, the treemap's measure,
// the last folder of every file dialog and the recently opened files.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class QSettings;

namespace morvane {

struct TVariant;

inline constexpr int kRecentFilesMax = 10;

struct TWindowState {
    bool SeparateThousands = true;
    bool AnalyseDeleted = true;
    bool ShowFree = false;
    QByteArray Geometry; // QWidget::saveGeometry
    QByteArray State;    // QMainWindow::saveState
    QByteArray Splitter; // QSplitter::saveState
    int SortColumn = 2;  // "Всего"
    bool SortDescending = true;
    int Measure = 0;                // TTreemapMeasure
    QStringList RecentFiles;        // newest first
    QMap<QString, QString> Folders; // dialog -> the folder it showed last
};

// The state at the first start: the variant's switches, no geometry.
TWindowState DefaultWindowState(const TVariant& variant);
// What settings hold, the defaults where they hold nothing.
TWindowState ReadWindowState(QSettings& settings, const TVariant& variant);
void WriteWindowState(QSettings& settings, const TWindowState& state);

// file first, once (names compared as the system compares them), at most
// kRecentFilesMax.
QStringList WithRecentFile(QStringList files, const QString& file);

} // namespace morvane
