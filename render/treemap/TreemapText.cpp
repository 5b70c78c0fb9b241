/*
 * Turns the sizes and counts of a treemap into Russian text, and shortens labels to the width of a
 * rectangle. The two tip functions build on the same helper: they write names and sizes first,
 * then append the share lines from Shares, each of which brings its own leading newline, so a tip
 * has no newline at its end. Group tips and the caption use rounded sizes from ShortSize, while
 * byte counts in tips go through FormatNumber. No state is kept between calls.
 */
#include "render/treemap/TreemapText.h"

#include <cstdio>

#include "analysis/FormatNumber.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {

// Russian plural of a count: 1 таблица, 2 таблицы, 5 таблиц.
std::string Tables(std::size_t n, const char* one, const char* few, const char* many) {
    return std::to_string(n) + " " + RussianPlural(n, one, few, many);
}

std::string WithComma(double v, int decimals) {
    char buf[64];
    // Rounding happens here, before the point is replaced: 1.26 with one decimal becomes "1,3".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::size_t TableCount(const TTreemapNode& n) {
    std::size_t count = 0;
    ForEachTreemapTable(n, [&](const TTreemapNode&) { ++count; });
    return count;
}

// The pages a node's tables own: its row's "На диске", or the sum of its
// children's.
uint64_t DiskOf(const TTreemapNode& n) {
    // A node with a row answers for itself and the descent stops there; other nodes add up their
    // children, giving 0 when there are none.
    if (n.Row) return n.Row->Row.DiskSize;
    uint64_t sum = 0;
    for (const TTreemapNode& c : n.Children) sum += DiskOf(c);
    return sum;
}

// "% файла" means what it means in the tree, "На диске" of the file's size;
// the share of another measure says which measure it is.
std::string Shares(const TTreemapNode& n, const TTreemap& map, uint64_t fileSize) {
    std::string s;
    // With fileSize 0 only the share of the picture is written. A node that owns no pages gets no
    // "% файла" line even when the size is given.
    if (fileSize > 0) {
        const uint64_t disk = DiskOf(n);
        if (disk > 0) s += "\n% файла: " + SharePercent(disk, fileSize);
        if (map.Measure != TTreemapMeasure::Disk)
            s += std::string("\nдоля «") + TreemapMeasureTitle(map.Measure) + "»: " + SharePercent(n.Size, fileSize) +
                 " файла";
    }
    s += "\nДоля картинки: " + SharePercent(n.Size, map.Root.Size);
    return s;
}

} // namespace

std::string ShortSize(uint64_t bytes) {
    static const char* kUnits[] = {"Б", "КБ", "МБ", "ГБ", "ТБ", "ПБ"};
    double v = static_cast<double>(bytes);
    std::size_t u = 0;
    // The second condition stops at the last unit, so a huge value grows in digits instead of
    // running past the table: 2^61 bytes give "2048 ПБ".
    while (v >= 1024 && u + 1 < std::size(kUnits)) {
        v /= 1024;
        ++u;
    }
    // Plain bytes bypass the double, so they are printed exactly and without a decimal.
    if (u == 0) return std::to_string(bytes) + " Б";
    // 9.96 would print as "10,0": whole numbers from there on.
    return (v < 9.95 ? WithComma(v, 1) : WithComma(v, 0)) + " " + kUnits[u];
}

std::string SharePercent(uint64_t part, uint64_t whole) {
    if (whole == 0) return "0 %";
    // Both values become doubles before the multiplication, so 100 * part cannot overflow 64 bits.
    // 1 of 8 gives "12,5 %".
    return WithComma(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) + " %";
}

std::string TreemapTableTip(const TTreemapNode& t, const TTreemap& map, uint64_t fileSize, bool separate) {
    std::string s;
    const TRowRecord* row = t.Row ? &t.Row->Row : nullptr;
    const TTreemapNode* object = t.Parent;
    if (object && object->Level == TTreemapLevel::Object) s += object->Name + "\n";
    s += "Таблица: " + t.Name;
    // The row's object name is added only where it differs from the parent's name, so the heading
    // above is not repeated.
    if (row && !row->ObjectName.empty() && object && row->ObjectName != object->Name) s += " (" + row->ObjectName + ")";
    if (row) {
        s += "\nВсего: " + FormatNumber(row->TotalSize, separate);
        s += "\nРазмер данных: " + FormatNumber(row->DataSize, separate);
        s += "\nРазмер индексов: " + FormatNumber(row->IndexSize, separate);
        s += "\nРазмер блобов: " + FormatNumber(row->BlobSize, separate);
        if (row->DiskSize > 0) s += "\nНа диске: " + FormatNumber(row->DiskSize, separate);
    }
    // The row's lines name every measure; without a row, the one shown.
    if (!row) s += std::string("\n") + TreemapMeasureTitle(map.Measure) + ": " + FormatNumber(t.Size, separate);
    s += Shares(t, map, fileSize);
    return s;
}

std::string TreemapGroupTip(const TTreemapNode& g, const TTreemap& map, uint64_t fileSize, bool separate) {
    std::string s = g.Name;
    s += std::string("\n") + TreemapMeasureTitle(map.Measure) + ": " + FormatNumber(g.Size, separate) + " (" +
         ShortSize(g.Size) + ")";
    s += "\n" + Tables(TableCount(g), "таблица", "таблицы", "таблиц");
    s += Shares(g, map, fileSize);
    return s;
}

std::string TreemapCaption(const TTreemap& map) {
    std::string s = std::string(TreemapMeasureTitle(map.Measure)) + ": " + ShortSize(map.Root.Size) + ", " +
                    Tables(map.Tables, "таблица", "таблицы", "таблиц");
    // The noun after "без" is in the genitive: "таблицы" for one, "таблиц" for the other two
    // forms.
    if (map.FailedTables > 0) s += ", без " + Tables(map.FailedTables, "таблицы", "таблиц", "таблиц") + " с ошибками";
    if (map.EmptyTables > 0)
        s += ", " + Tables(map.EmptyTables, "пустая не показана", "пустые не показаны", "пустых не показаны");
    return s;
}

std::string TreemapEmptyText(const TTreemap& map) {
    if (map.Tables == 0 && map.EmptyTables == 0 && map.FailedTables == 0) return "Нет таблиц";
    return std::string("Нечего показать: «") + TreemapMeasureTitle(map.Measure) + "» у всех таблиц равно нулю";
}

double EstimateTextWidth(std::string_view text, double fontPx) {
    double w = 0;
    // Each code point adds a fraction of the font size: "КБ 1" at 10 px is (0.72 + 0.72 + 0.35 +
    // 0.35) * 10 = 21.4 px.
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U' ' || c == U'.' || c == U',' || c == U'i' || c == U'l' || c == U'1')
            w += 0.35;
        else if (c >= U'A' && c <= U'Z')
            w += 0.68;
        else if (c >= 0x410 && c <= 0x42F)
            w += 0.72; // Cyrillic capitals
        else
            w += 0.6;
    }
    return w * fontPx;
}

std::string FitText(std::string_view text, double width, double fontPx) {
    if (EstimateTextWidth(text, fontPx) <= width) return std::string(text);
    const std::u32string cps = DecodeUtf8(text);
    const double ellipsis = 0.8 * fontPx;
    double w = 0;
    std::size_t n = 0;
    // Room for the ellipsis is held back at each step. "Таблица" at 10 px needs 43.2 px; in 30 px,
    // three letters take 19.2 + 8 for the ellipsis, a fourth would need 33.2, so the result is
    // "Таб…". Cutting between code points never splits a UTF-8 sequence.
    for (; n < cps.size(); ++n) {
        std::string one;
        AppendUtf8(one, cps[n]);
        const double cw = EstimateTextWidth(one, fontPx);
        if (w + cw + ellipsis > width) break;
        w += cw;
    }
    if (n < 2) return {};
    std::string out;
    for (std::size_t i = 0; i < n; ++i) AppendUtf8(out, cps[i]);
    return out + "…";
}

} // namespace morvane
