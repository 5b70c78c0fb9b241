/*
 * Lays a comparison out as columns and formatted cells, ready for the renderers. MakeDiffTable
 * fixes the columns first, because AddRow then walks them to make one cell for each, in the same
 * order. Rows come from the tree, depth first with their level, or from the flat list at level 0;
 * the file-level lines use the same cell makers. A cell pairs its text with the bare number and a
 * sign, so that a renderer can colour or reformat it without parsing the text.
 */
#include "compare/DiffTable.h"

#include <cstdio>

#include "analysis/FormatNumber.h"

namespace morvane::diff {

namespace {
// The report's column order.
constexpr int kShown[] = {figTotal,        figData,    figIndex, figBlob, figDeletedSize,
                          figDeletedCount, figRecords, figDisk,  figFree};

// The change as a share of the older value: from 100 to 150 is 0.5, and a table that has gone
// gives -1. There is no share when the older side is absent or 0, as there is nothing to divide
// by.
std::optional<double> Fraction(const TChange& c) {
    if (!c.Old || *c.Old == 0) return std::nullopt;
    return static_cast<double>(c.Delta()) / static_cast<double>(*c.Old);
}

TDiffCell ValueCell(const std::optional<uint64_t>& v, bool separate) {
    // An absent side gives an empty cell, not "0", so that a missing table can be told from an
    // empty one.
    if (!v) return {};
    return {FormatNumber(*v, separate), static_cast<double>(*v), 0};
}

TDiffCell DeltaCell(const TChange& c, bool separate, bool plus) {
    const int64_t d = c.Delta();
    return {FormatDelta(d, separate, plus), static_cast<double>(d), d > 0 ? 1 : d < 0 ? -1 : 0};
}

TDiffCell PercentCell(const TChange& c, bool plus) {
    const auto f = Fraction(c);
    // The sign comes from the change, not the share: a new table has no percentage, yet its cell
    // still counts as growth.
    const int64_t d = c.Delta();
    return {FormatPercent(c, plus), f, d > 0 ? 1 : d < 0 ? -1 : 0};
}

// Needs the columns complete before the first row, since cells are matched to columns by position
// alone.
void AddRow(TDiffTable& t, const TDiff& d, const TDiffEntry& e, int level, const TDiffTableOptions& o) {
    const bool separate = o.Separate;
    TDiffTableRow row;
    row.Level = level;
    row.Group = e.IsGroup;
    row.Status = e.Status;
    for (const TDiffColumn& col : t.Columns) {
        switch (col.Kind) {
        case TCellKind::Name: row.Cells.push_back({e.Name, {}, 0}); break;
        case TCellKind::Object:
            // A changed owner shows both objects, the older one first; otherwise the entry's one
            // object is enough.
            row.Cells.push_back({e.Status == TStatus::OwnerChanged ? e.OldObject + " → " + e.Object : e.Object, {}, 0});
            break;
        case TCellKind::Status: row.Cells.push_back({std::string(StatusTitle(e.Status)), {}, 0}); break;
        case TCellKind::Value: {
            row.Cells.push_back(ValueCell(e.Value(col.Figure).New, separate));
            break;
        }
        case TCellKind::OldValue: row.Cells.push_back(ValueCell(e.Value(col.Figure).Old, separate)); break;
        case TCellKind::Delta: row.Cells.push_back(DeltaCell(e.Value(col.Figure), separate, o.PlusSign)); break;
        case TCellKind::Percent: row.Cells.push_back(PercentCell(e.Value(col.Figure), o.PlusSign)); break;
        }
    }
    (void)d;
    t.Rows.push_back(std::move(row));
}

bool Unchanged(const TDiffEntry& e) { return e.Status == TStatus::Same; }

void AddRows(TDiffTable& t, const TDiff& d, const std::vector<TDiffRow>& rows, int level, const TDiffTableOptions& o) {
    for (const TDiffRow& r : rows) {
        // The test comes before the recursion, so a group left out takes the rows below it along.
        if (o.ChangedOnly && Unchanged(d.Entry(r))) continue;
        AddRow(t, d, d.Entry(r), level, o);
        if (!r.Children.empty()) {
            // Raised on the way down to the children of a row that is shown. CSV and the workbook
            // size the name column by it; a flat table never gets here.
            t.DeepestLevel = std::max(t.DeepestLevel, level + 1);
            AddRows(t, d, r.Children, level + 1, o);
        }
    }
}

std::string SideTitle(const TSnapshot& s) {
    std::string out = s.File;
    if (!s.AnalysedAt.empty()) out += " (" + s.AnalysedAt + ")";
    return out;
}
} // namespace

bool IsFigure(TCellKind k) {
    return k == TCellKind::OldValue || k == TCellKind::Value || k == TCellKind::Delta || k == TCellKind::Percent;
}

std::string FormatDelta(int64_t delta, bool separate, bool plusSign) {
    if (delta == 0) return "0";
    // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating
    // it signed would overflow. For -5 the subtraction wraps round to 5.
    const uint64_t magnitude = delta < 0 ? uint64_t(0) - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
    return (delta > 0 ? (plusSign ? "+" : "") : "-") + FormatNumber(magnitude, separate);
}

std::string FormatPercent(const TChange& c, bool plusSign) {
    const auto f = Fraction(c);
    if (!f) return {};
    // Handled before formatting, since "%+.1f" would put a plus sign before an exact zero. A tiny
    // change still goes through it and keeps its sign, as in "+0,0 %".
    if (c.Delta() == 0) return "0,0 %";
    char buf[48];
    // A share of 0.125 becomes "+12.5 %", and the loop below turns the point into the decimal
    // comma.
    std::snprintf(buf, sizeof buf, plusSign ? "%+.1f %%" : "%.1f %%", *f * 100.0);
    std::string out = buf;
    for (char& ch : out)
        if (ch == '.') ch = ',';
    return out;
}

std::string FileLineTitle(const std::string& key, std::string_view partLabel) {
    static const std::pair<const char*, const char*> kTitles[] = {
        {"file_size", "Размер файла"},
        {"page_count", "Страниц в файле"},
        {"free_pages", "Свободные страницы"},
        {"free_page_bytes", "Свободные страницы, байт"},
        {"unclaimed_pages", "Ничьи страницы"},
        {"free_inside_tables", "Свободно внутри таблиц"},
        {"double_claimed_pages", "Страницы двух владельцев"},
        {"free_root_bytes", "Свободно в корневом объекте"},
        {"platform_disk_bytes", "Таблицы платформы на диске"},
        {"configuration_disk_bytes", "Таблицы конфигурации на диске"},
        {"missing_pages", "Страницы, которых нет в файле"},
    };
    for (const auto& [k, title] : kTitles)
        if (key == k) return title;
    // A part is named by its label or, failing that, by the rest of its key: "parts.x" without a
    // label ends in "x".
    if (key.starts_with("parts."))
        return "Часть файла: " + (partLabel.empty() ? key.substr(6) : std::string(partLabel));
    // An unknown key is shown as it stands, so a figure without a title here still gets its line.
    return key;
}

TDiffTable MakeDiffTable(const TDiff& d, const TDiffTableOptions& o) {
    TDiffTable t;
    t.OldTitle = SideTitle(d.Old);
    t.NewTitle = SideTitle(d.New);
    t.OldFile = d.Old.File;
    t.NewFile = d.New.File;
    // The renderers count on this order: the name comes first because it carries the tree, and the
    // workbook freezes the first three columns. Text columns have no figure, hence -1.
    t.Columns.push_back({"Таблица", TCellKind::Name, -1});
    t.Columns.push_back({"Объект 1С", TCellKind::Object, -1});
    t.Columns.push_back({"Статус", TCellKind::Status, -1});
    for (int f : kShown) {
        if (!d.HasFigure(f)) continue;
        const TFigureInfo& info = FigureInfo(f);
        // The compact table keeps only the change of each figure, except the total, which has all
        // four columns.
        const bool full = !o.Compact || f == figTotal;
        if (full) t.Columns.push_back({std::string(info.Title) + ", было", TCellKind::OldValue, f});
        if (full) t.Columns.push_back({std::string(info.Title) + ", стало", TCellKind::Value, f});
        t.Columns.push_back({std::string(info.DeltaTitle), TCellKind::Delta, f});
        if (full) t.Columns.push_back({std::string(info.DeltaTitle) + ", %", TCellKind::Percent, f});
    }
    if (o.Grouped) {
        AddRows(t, d, d.Rows, 0, o);
    } else {
        for (const TDiffEntry& e : d.Tables)
            if (!(o.ChangedOnly && Unchanged(e))) AddRow(t, d, e, 0, o);
    }
    for (const TFileLine& l : d.FileLines) {
        // A part is shown as the newer side words it.
        std::string_view label = d.New.PartLabel(l.Key);
        // A part that only the older side can name takes its label from there.
        if (label.empty()) label = d.Old.PartLabel(l.Key);
        t.FileLines.push_back({FileLineTitle(l.Key, label), ValueCell(l.Value.Old, o.Separate),
                               ValueCell(l.Value.New, o.Separate), DeltaCell(l.Value, o.Separate, o.PlusSign),
                               PercentCell(l.Value, o.PlusSign)});
    }
    return t;
}

} // namespace morvane::diff
