/*
 * Shows totals per kind of object in a read-only table. The constructor sets up columns and sizing
 * once; ShowTotals then empties the rows and refills them from KindTotalsOf on each call.
 */
#include "ui/KindTotalsPane.h"

#include <QHeaderView>

#include "analysis/FormatNumber.h"
#include "analysis/KindTotals.h"
#include "render/SizeText.h"

namespace morvane {

TKindTotalsPane::TKindTotalsPane(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("kindTotalsTable"));
    setColumnCount(int(std::size(kKindTotalsColumns)));
    QStringList titles;
    for (const char* t : kKindTotalsColumns) titles << QString::fromUtf8(t);
    setHorizontalHeaderLabels(titles);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Compact: every column as wide as what it holds, rows a line high.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the widget's font plus 6 pixels; the fixed resize mode keeps users
    // from changing it.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0 8px; }"));
    // The header items exist only once the labels are set, so this has to come after them. Column
    // 0 holds the kind's name and keeps its default alignment.
    for (int c = 1; c < columnCount(); ++c)
        horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TKindTotalsPane::ShowTotals(const TRowTree* rows, bool separate) {
    // Old rows go first, so a null tree leaves just the headers.
    clearContents();
    setRowCount(0);
    if (!rows) return;
    const TKindTotals totals = KindTotalsOf(*rows);
    setRowCount(int(totals.Kinds.size()));
    // Makes an item that the table owns once setItem has taken it.
    const auto cell = [](const QString& text, bool right) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return item;
    };
    for (int r = 0; r < int(totals.Kinds.size()); ++r) {
        const TKindTotal& k = totals.Kinds[std::size_t(r)];
        setItem(r, 0, cell(QString::fromStdString(k.Kind), false));
        setItem(r, 1, cell(QString::fromStdString(FormatNumber(k.Tables, separate)), true));
        setItem(r, 2, cell(QString::fromStdString(FormatNumber(k.Total, separate)), true));
        setItem(r, 3, cell(QString::fromStdString(FormatNumber(k.Disk, separate)), true));
        setItem(r, 4, cell(QString::fromStdString(KindShareText(k, totals.FileBytes)), true));
        // Columns 2 and 3 hold byte counts, so their tooltips repeat them as a readable size. The
        // items must already be set, since item() returns null for an empty cell.
        for (int c = 2; c <= 3; ++c)
            item(r, c)->setToolTip(QString::fromStdString(FormatBinarySize(c == 2 ? k.Total : k.Disk)));
    }
}

} // namespace morvane
