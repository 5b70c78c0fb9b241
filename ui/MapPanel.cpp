/*
 * Builds the map panel and keeps its labels in step with the grid. SetMap hands the map's entries
 * to the grid and puts the labels back to their initial texts; a selected cell then comes back
 * through CellSelected to SelectCell, which fills the three labels and reports the page's table.
 * ShowTables sends a highlight to the grid and counts the lit pages. A cell becomes a page as col
 * + row * ColCount(), so a column and row mean a page only for the grid's current column count.
 * The map is borrowed and has to outlive its use here.
 */
#include "ui/MapPanel.h"

#include "analysis/FormatNumber.h"
#include "ui/MapOverview.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace morvane {

namespace {
// A small square of a map colour for the key.
QLabel* Swatch(const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(12, 12);
    // Without this a label leaves its background unfilled, and the Window colour set below would
    // not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}
} // namespace

// palette() can be called here because the QWidget base is built before palette_, which has to be
// filled before the grid and the legend take colours from it.
TMapPanel::TMapPanel(QWidget* parent) : QWidget(parent), palette_(SystemMapPalette(palette())) {
    setObjectName(QStringLiteral("mapPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("mapFileLabel"));
    FileLabel->setContentsMargins(6, 3, 6, 3);
    FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FileLabel->hide();
    layout->addWidget(FileLabel);

    HighlightLabel = new QLabel(this);
    HighlightLabel->setObjectName(QStringLiteral("mapHighlightLabel"));
    HighlightLabel->setContentsMargins(6, 2, 6, 3);
    HighlightLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    HighlightLabel->hide();
    layout->addWidget(HighlightLabel);

    Grid = new TMapGrid(this);
    Grid->setObjectName(QStringLiteral("mapGrid"));
    Grid->SetPalette(palette_);
    // The whole file beside the grid, while the grid scrolls.
    overview_ = new TMapOverview(*Grid, this);
    overview_->hide();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(Grid, 1);
    row->addWidget(overview_);
    layout->addLayout(row, 1);
    connect(Grid, &TMapGrid::PagesRecoloured, overview_, &TMapOverview::Invalidate);
    // The strip shows only while the grid has more pixel rows than its view; a map that fits, or
    // no map, hides it.
    connect(Grid, &TMapGrid::ViewChanged, this,
            [this] { overview_->setVisible(Grid->Entries() && Grid->ContentHeight() > Grid->viewport()->height()); });

    InfoPanel = new QWidget(this);
    InfoPanel->setObjectName(QStringLiteral("infoPanel"));
    InfoPanel->setFixedHeight(61);
    auto* strip = new QHBoxLayout(InfoPanel);
    strip->setContentsMargins(10, 4, 10, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    const TMapLabels initial = InitialMapLabels();
    DataLabel = new QLabel(initial.Data, InfoPanel);
    StatusLabel = new QLabel(initial.Status, InfoPanel);
    OffsetLabel = new QLabel(initial.Offset, InfoPanel);
    for (QLabel* l : {DataLabel, StatusLabel, OffsetLabel}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(l);
    }
    strip->addLayout(texts, 1);
    legend_ = new QWidget(InfoPanel);
    BuildLegend(legend_);
    strip->addWidget(legend_, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(InfoPanel);

    connect(Grid, &TMapGrid::CellSelected, this, &TMapPanel::SelectCell);
    connect(Grid, &TMapGrid::CellActivated, this, [this](std::size_t col, std::size_t row) {
        // A double click on a page without a table emits nothing.
        if (const int t = TableAt(col, row); t >= 0) emit TableActivated(t);
    });
}

void TMapPanel::BuildLegend(QWidget* host) {
    struct Item {
        TMapColour colour;
        const char* text;
    };
    static const Item items[] = {
        {TMapColour::Header, "заголовок"},
        {TMapColour::Service, "служебные"},
        {TMapColour::ObjectHeader, "заголовки объектов"},
        {TMapColour::Data, "данные"},
        {TMapColour::Index, "индексы"},
        {TMapColour::Blob, "блобы"},
        {TMapColour::Empty, "пусто"},
        {TMapColour::Errors, "ошибки"},
    };

    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int i = 0;
    for (const Item& item : items) {
        // Three entries down, then on to the next pair of columns, swatch and text: entry 4 lands
        // in row 1, column 2, with its text in column 3.
        const int row = i % 3, col = (i / 3) * 2;
        grid->addWidget(Swatch(ColourOf(palette_, item.colour), host), row, col);
        auto* text = new QLabel(QString::fromUtf8(item.text), host);
        text->setForegroundRole(QPalette::PlaceholderText);
        grid->addWidget(text, row, col + 1);
        ++i;
    }
}

void TMapPanel::SetMap(const TDBMap* map) {
    map_ = map;
    Grid->SetEntries(map ? &map->Entries() : nullptr);
    litPages_ = firstLit_ = 0;
    HighlightLabel->clear();
    HighlightLabel->hide();
    const TMapLabels initial = InitialMapLabels();
    DataLabel->setText(initial.Data);
    StatusLabel->setText(initial.Status);
    OffsetLabel->setText(initial.Offset);
    // Sent last, so that listeners find the grid and the labels already reset.
    emit MapChanged();
}

void TMapPanel::SetFileName(const QString& fileName) {
    FileLabel->setText(fileName.isEmpty() ? QString()
                                          : QStringLiteral("Карта файла: ") + QDir::toNativeSeparators(fileName));
    FileLabel->setVisible(!fileName.isEmpty());
}

void TMapPanel::SetMapPalette(const TMapPalette& palette) {
    palette_ = palette;
    Grid->SetPalette(palette);
}

void TMapPanel::SizeMapGrid() { Grid->SizeMapGrid(); }

void TMapPanel::SelectCell(std::size_t col, std::size_t row) {
    const TPageData* entries = map_ ? &map_->Entries() : nullptr;
    TMapLabels l{QStringLiteral("Данные: "), QStringLiteral("Статус: "), QStringLiteral("Страница: ")};
    const int table = TableAt(col, row);
    // A column past the last would alias a page of the next row: with 10 columns, column 10 of row
    // 0 is page 10, the first of row 1. Such a cell, or no map, leaves the bare captions. ObjectOf
    // is tested because calling an empty std::function throws.
    if (entries && col < Grid->ColCount())
        l = MapCellLabels(entries, col + row * Grid->ColCount(), map_->PageSize(),
                          table >= 0 && ObjectOf ? ObjectOf(table) : QString());
    DataLabel->setText(l.Data);
    StatusLabel->setText(l.Status);
    OffsetLabel->setText(l.Offset);
    if (table >= 0) emit TableChosen(table);
}

// Goes from the page to its owner and from there to the table: with 10 columns, column 3 of row 2
// is page 23. No map, a column outside the grid or a cell past the last page gives -1, and callers
// take a negative result as no table.
int TMapPanel::TableAt(std::size_t col, std::size_t row) const {
    const TPageData* entries = map_ ? &map_->Entries() : nullptr;
    if (!entries || col >= Grid->ColCount()) return -1;
    const std::size_t i = col + row * Grid->ColCount();
    return i < entries->size() ? entries->TableOf(entries->OwnerOf(i)) : -1;
}

void TMapPanel::ShowTables(const std::vector<int>& tables, const QString& name) {
    // Has to come first, as HasHighlight and IsLit below answer for the highlight set here.
    Grid->SetHighlight(tables);
    litPages_ = 0;
    firstLit_ = 0;
    const TPageData* entries = Grid->Entries();
    if (!entries || !Grid->HasHighlight()) {
        HighlightLabel->clear();
        HighlightLabel->hide();
        return;
    }
    firstLit_ = entries->size();
    for (std::size_t p = 0; p < entries->size(); ++p)
        if (Grid->IsLit(p)) {
            // The count before the increment is zero only at the first lit page: with pages 4, 7
            // and 9 lit, litPages_ ends at 3 and firstLit_ at 4.
            if (litPages_++ == 0) firstLit_ = p;
        }
    // With no page lit the line still appears, with a count of zero, and nothing is scrolled to.
    QString text = name + QStringLiteral(": страниц — ") + QString::fromStdString(FormatNumber(litPages_, true));
    if (litPages_ > 0) {
        text += QStringLiteral(", первая — ") + QString::fromStdString(FormatNumber(firstLit_, true));
        Grid->ScrollToPage(firstLit_);
    }
    HighlightLabel->setText(text);
    HighlightLabel->show();
}

} // namespace morvane
