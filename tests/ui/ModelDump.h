#pragma once
// Indented text of an item model: one line per row, two spaces per level,
// the cells of the given columns joined by " | ".
#include <QAbstractItemModel>
#include <QStringList>

namespace morvane::uitest {

inline void DumpRows(const QAbstractItemModel& m, const QModelIndex& parent, int level, const QList<int>& columns,
                     QStringList& out) {
    for (int r = 0; r < m.rowCount(parent); ++r) {
        QStringList cells;
        for (int c : columns) cells << m.index(r, c, parent).data().toString();
        out << QString(level * 2, QLatin1Char(' ')) + cells.join(QStringLiteral(" | "));
        DumpRows(m, m.index(r, 0, parent), level + 1, columns, out);
    }
}

inline QString DumpModel(const QAbstractItemModel& m, QList<int> columns = {}) {
    if (columns.isEmpty())
        for (int c = 0; c < m.columnCount(); ++c) columns << c;
    QStringList out;
    DumpRows(m, {}, 0, columns, out);
    return out.join(QLatin1Char('\n'));
}

// The column titles of a model joined by " | ".
inline QString DumpHeader(const QAbstractItemModel& m) {
    QStringList titles;
    for (int c = 0; c < m.columnCount(); ++c) titles << m.headerData(c, Qt::Horizontal).toString();
    return titles.join(QStringLiteral(" | "));
}

} // namespace morvane::uitest
