/*
 * Lays out a page-map grid with two optional lines of text above it, a whole-file strip beside it
 * and a row of labels with a colour key below, then wires them together. A selected or activated
 * cell goes from column and row to a page index, from there to the page's owner and to a table
 * number, which leaves as a signal. The map is borrowed: the grid gets a pointer to its entries
 * and later selections read it again, so it has to outlive its use here. The highlight runs the
 * other way, from table numbers to the grid, which is then asked page by page what is lit.
 */
#include "MapPanel.h"

#include "FormatNumber.h"
#include "MapOverview.h"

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
    // A plain label leaves its background to the parent, so without this the Window colour set
    // below would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}
} // namespace

// The base widget is built before the members, so its palette() can already be read to start
// palette_. BuildLegend and the grid both take their colours from that member, so it has to be set
// before either is filled.
TMapPanel::TMapPanel(QWidget* parent) : QWidget(parent), palette_(SystemMapPalette(palette())) {
    setObjectName(QStringLiteral("pnlMap"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setContentsMargins(6, 3, 6, 3);
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFile->hide();
    layout->addWidget(lblFile);

    lblHighlight = new QLabel(this);
    lblHighlight->setObjectName(QStringLiteral("lblMapHighlight"));
    lblHighlight->setContentsMargins(6, 2, 6, 3);
    lblHighlight->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblHighlight->hide();
    layout->addWidget(lblHighlight);

    // The grid comes before the strip because the strip is given a reference to it.
    dgMap = new TMapGrid(this);
    dgMap->setObjectName(QStringLiteral("dgMap"));
    dgMap->SetPalette(palette_);
    // The whole file beside the grid, while the grid scrolls.
    overview_ = new TMapOverview(*dgMap, this);
    overview_->hide();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(dgMap, 1);
    row->addWidget(overview_);
    layout->addLayout(row, 1);
    connect(dgMap, &TMapGrid::PagesRecoloured, overview_, &TMapOverview::Invalidate);
    // The strip is of use only while part of the map is out of sight. Content 900 pixels high in a
    // viewport of 600 shows it; content of exactly 600, or no entries, hides it.
    connect(dgMap, &TMapGrid::ViewChanged, this, [this] {
        overview_->setVisible(dgMap->Entries() && dgMap->ContentHeight() > dgMap->viewport()->height());
    });

    pnlInfo = new QWidget(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->setFixedHeight(61);
    auto* strip = new QHBoxLayout(pnlInfo);
    strip->setContentsMargins(10, 4, 10, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    const TMapLabels initial = InitialMapLabels();
    lblData = new QLabel(initial.Data, pnlInfo);
    lblStatus = new QLabel(initial.Status, pnlInfo);
    lblOffset = new QLabel(initial.Offset, pnlInfo);
    for (QLabel* l : {lblData, lblStatus, lblOffset}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(l);
    }
    strip->addLayout(texts, 1);
    legend_ = new QWidget(pnlInfo);
    BuildLegend(legend_);
    strip->addWidget(legend_, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(pnlInfo);

    connect(dgMap, &TMapGrid::CellSelected, this, &TMapPanel::dgMapSelectCell);
    // Free cells and pages that belong to no table give a negative number and are dropped here, so
    // listeners get real table numbers only.
    connect(dgMap, &TMapGrid::CellActivated, this, [this](std::size_t col, std::size_t row) {
        if (const int t = TableAt(col, row); t >= 0) emit TableActivated(t);
    });
}

// Fills the key downwards in threes, each entry taking two grid columns, one for the square and
// one for its text. Entry 4 goes to row 4 % 3 = 1 and column (4 / 3) * 2 = 2, with its text in
// column 3; the eight entries fill columns of 3, 3 and 2.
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
        const int row = i % 3, col = (i / 3) * 2;
        grid->addWidget(Swatch(ColourOf(palette_, item.colour), host), row, col);
        auto* text = new QLabel(QString::fromUtf8(item.text), host);
        text->setForegroundRole(QPalette::PlaceholderText);
        grid->addWidget(text, row, col + 1);
        ++i;
    }
}

// Puts the labels and the highlight counts back to their starting state, since they described
// pages of the previous map. Pass nullptr or another map before the current one is destroyed.
void TMapPanel::SetMap(const TDBMap* map) {
    map_ = map;
    dgMap->SetEntries(map ? &map->Entries() : nullptr);
    litPages_ = firstLit_ = 0;
    lblHighlight->clear();
    lblHighlight->hide();
    const TMapLabels initial = InitialMapLabels();
    lblData->setText(initial.Data);
    lblStatus->setText(initial.Status);
    lblOffset->setText(initial.Offset);
    // Emitted last, so a listener that reads the panel finds the new map and the cleared labels.
    emit MapChanged();
}

void TMapPanel::SetFileName(const QString& fileName) {
    lblFile->setText(fileName.isEmpty() ? QString()
                                        : QStringLiteral("Карта файла: ") + QDir::toNativeSeparators(fileName));
    lblFile->setVisible(!fileName.isEmpty());
}

void TMapPanel::SetMapPalette(const TMapPalette& palette) {
    palette_ = palette;
    dgMap->SetPalette(palette);
}

void TMapPanel::SizeMapGrid() { dgMap->SizeMapGrid(); }

// Starts from bare captions, which stay when there is no map or the column lies outside the grid.
// ObjectOf is tested before the call because calling an empty std::function throws. The labels are
// set before TableChosen goes out, so its listeners see them up to date.
void TMapPanel::dgMapSelectCell(std::size_t col, std::size_t row) {
    const TPageData* entries = map_ ? &map_->Entries() : nullptr;
    TMapLabels l{QStringLiteral("Данные: "), QStringLiteral("Статус: "), QStringLiteral("Страница: ")};
    const int table = TableAt(col, row);
    if (entries && col < dgMap->ColCount())
        l = MapCellLabels(entries, col + row * dgMap->ColCount(), map_->PageSize(),
                          table >= 0 && ObjectOf ? ObjectOf(table) : QString());
    lblData->setText(l.Data);
    lblStatus->setText(l.Status);
    lblOffset->setText(l.Offset);
    if (table >= 0) emit TableChosen(table);
}

// Pages run row by row: with 64 columns, column 3 of row 2 is page 3 + 2 * 64 = 131. The column is
// checked on its own because column 70 of row 0 would otherwise pass for page 70, which lies in
// row 1. The result is -1 without a map or past the last page.
int TMapPanel::TableAt(std::size_t col, std::size_t row) const {
    const TPageData* entries = map_ ? &map_->Entries() : nullptr;
    if (!entries || col >= dgMap->ColCount()) return -1;
    const std::size_t i = col + row * dgMap->ColCount();
    return i < entries->size() ? entries->TableOf(entries->OwnerOf(i)) : -1;
}

void TMapPanel::ShowTables(const std::vector<int>& tables, const QString& name) {
    // Set before anything is counted, as HasHighlight and IsLit below answer from the grid's
    // state.
    dgMap->SetHighlight(tables);
    litPages_ = 0;
    firstLit_ = 0;
    const TPageData* entries = dgMap->Entries();
    if (!entries || !dgMap->HasHighlight()) {
        lblHighlight->clear();
        lblHighlight->hide();
        return;
    }
    // Stays at the page count, an index no page has, if the loop finds nothing lit.
    firstLit_ = entries->size();
    for (std::size_t p = 0; p < entries->size(); ++p)
        if (dgMap->IsLit(p)) {
            // The test sees the count before it grows, so only the first hit is kept: lit pages 5,
            // 9 and 12 give a count of 3 and a first page of 5.
            if (litPages_++ == 0) firstLit_ = p;
        }
    QString text = name + QStringLiteral(": страниц — ") + QString::fromStdString(FormatNumber(litPages_, true));
    // Tables without pages still get their line with a count of zero, but there is no page to
    // scroll to.
    if (litPages_ > 0) {
        text += QStringLiteral(", первая — ") + QString::fromStdString(FormatNumber(firstLit_, true));
        dgMap->ScrollToPage(firstLit_);
    }
    lblHighlight->setText(text);
    lblHighlight->show();
}

} // namespace morvane
