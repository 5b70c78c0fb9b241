/*
 * Loads and stores the window's remembered state through QSettings, and maintains the recent-files
 * list. Reading starts from the program variant's defaults and replaces each value whose key is
 * present, so a first start with empty settings yields the defaults. Reading and writing spell out
 * the same keys separately, so a key changed in one must be changed in the other.
 */
#include "ui/WindowSettings.h"

#include <QSettings>

#include "analysis/Rows.h"
#include "ui/Variant.h"

namespace morvane {

namespace {
#ifdef Q_OS_WIN
// Decides whether two recent paths are the same file: on Windows, paths differing only in case
// count as one.
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif
} // namespace

TWindowState DefaultWindowState(const TVariant& variant) {
    TWindowState s;
    s.SeparateThousands = variant.SeparateThousands;
    s.AnalyseDeleted = variant.AnalyseDeleted;
    s.SortColumn = colTotal;
    s.SortDescending = true;
    return s;
}

TWindowState ReadWindowState(QSettings& q, const TVariant& variant) {
    TWindowState s = DefaultWindowState(variant);
    s.SeparateThousands = q.value(QStringLiteral("view/separateThousands"), s.SeparateThousands).toBool();
    s.AnalyseDeleted = q.value(QStringLiteral("view/analyseDeleted"), s.AnalyseDeleted).toBool();
    s.ShowFree = q.value(QStringLiteral("view/showFree"), s.ShowFree).toBool();
    s.Geometry = q.value(QStringLiteral("window/geometry")).toByteArray();
    s.State = q.value(QStringLiteral("window/state")).toByteArray();
    s.Splitter = q.value(QStringLiteral("window/splitter")).toByteArray();
    const int column = q.value(QStringLiteral("tree/sortColumn"), s.SortColumn).toInt();
    // Accepts -1 as well as the real columns; any other number, such as ColumnCount itself, leaves
    // the default colTotal in place.
    if (column >= -1 && column < ColumnCount) s.SortColumn = column;
    s.SortDescending = q.value(QStringLiteral("tree/sortDescending"), s.SortDescending).toBool();
    s.Measure = q.value(QStringLiteral("treemap/measure"), s.Measure).toInt();
    for (const QString& f : q.value(QStringLiteral("files/recent")).toStringList())
        if (!f.isEmpty() && s.RecentFiles.size() < kRecentFilesMax) s.RecentFiles << f;
    q.beginGroup(QStringLiteral("folders"));
    // childKeys() lists only direct keys of the group, so a folder key containing "/" would be
    // stored as a subgroup and not be read back.
    for (const QString& key : q.childKeys()) s.Folders.insert(key, q.value(key).toString());
    q.endGroup();
    return s;
}

void WriteWindowState(QSettings& q, const TWindowState& s) {
    q.setValue(QStringLiteral("view/separateThousands"), s.SeparateThousands);
    q.setValue(QStringLiteral("view/analyseDeleted"), s.AnalyseDeleted);
    q.setValue(QStringLiteral("view/showFree"), s.ShowFree);
    q.setValue(QStringLiteral("window/geometry"), s.Geometry);
    q.setValue(QStringLiteral("window/state"), s.State);
    q.setValue(QStringLiteral("window/splitter"), s.Splitter);
    q.setValue(QStringLiteral("tree/sortColumn"), s.SortColumn);
    q.setValue(QStringLiteral("tree/sortDescending"), s.SortDescending);
    q.setValue(QStringLiteral("treemap/measure"), s.Measure);
    q.setValue(QStringLiteral("files/recent"), s.RecentFiles);
    // Clears the whole group first; otherwise entries no longer in s.Folders would survive and
    // return at the next read.
    q.remove(QStringLiteral("folders"));
    q.beginGroup(QStringLiteral("folders"));
    for (auto it = s.Folders.cbegin(); it != s.Folders.cend(); ++it) q.setValue(it.key(), it.value());
    q.endGroup();
    // Writes to permanent storage now instead of waiting for Qt to do it later.
    q.sync();
}

// Moves or adds file to the front and cuts the list to kRecentFilesMax: B added to {A, B, C} gives
// {B, A, C}. An empty name changes nothing.
QStringList WithRecentFile(QStringList files, const QString& file) {
    if (file.isEmpty()) return files;
    // Runs from the end so that removals don't shift the entries still to be checked.
    for (qsizetype i = files.size(); i-- > 0;)
        if (files[i].compare(file, kFileNameCase) == 0) files.removeAt(i);
    files.prepend(file);
    while (files.size() > kRecentFilesMax) files.removeLast();
    return files;
}

} // namespace morvane
