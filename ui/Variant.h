#pragma once
// What tells the two programs apart. Both run the same window; everything
// that differs between Morvane and MorvanePlain is read from here.
#include <QSize>
#include <QString>
#include <vector>

namespace morvane {

struct TVariant {
    QString ProgramName; // shown in the command-line help
    QString DesktopName; // the installed .desktop entry, without suffix
    // Result-tree columns by their identity (TColumn, all ColumnCount of
    // them in both programs): the absent ones are never shown, exported or
    // copied.
    std::vector<int> AbsentColumns;
    std::vector<int> DeletedColumns; // shown and hidden by "Анализ удаленных записей"
    QSize WindowSize;                // at start, centred on the screen
    bool SeparateThousands = true;   // "Разделять тысячи" at start
    bool AnalyseDeleted = true;      // "Анализ удаленных записей (медленно!)" at start
    // A header click on no clickable column flips the direction and clears
    // the sort mark (true), or does nothing at all (false).
    bool NoColumnClickSorts = true;
    bool HasMap = true;        // "Карта 1СD" and the page map
    bool HasFieldsPane = true; // the selected table's fields under the tree
    bool Skinned = true;       // the full build's own look
    // The exports' plain variants: HTML without its own charset element and
    // top alignment, RTF without page size, margins and row line ends, Excel
    // widths for columns B to G only.
    bool PlainExports = false;
    bool HasTreemap = true; // the treemap pane under the tree
};

const TVariant& FullVariant();
const TVariant& PlainVariant();

} // namespace morvane
