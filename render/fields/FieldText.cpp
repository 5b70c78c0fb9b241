/*
 * Builds the report on one table as a single string. Rows are first turned into ready cell
 * strings, headed by the column titles, because the aligner has to measure all of them before it
 * can write the first line. The fields and the largest records are made the same way: column
 * descriptions give the titles and alignment, and cell functions give the text for the same column
 * number.
 */
#include "render/fields/FieldText.h"

#include <algorithm>
#include <vector>

#include "render/fields/FieldColumns.h"
#include "analysis/FormatNumber.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {

// Control bytes become spaces one for one, so a line end inside a name cannot break a row. Working
// byte by byte leaves Cyrillic intact, since every byte of a multi-byte UTF-8 character is 0x80 or
// more; without the cast a signed char would make those bytes negative and blank them too.
std::string Printable(std::string_view text) {
    std::string out = ValidUtf8(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// Lines of cells, the first the header; right-aligned where asked.
std::string Table(const std::vector<std::vector<std::string>>& lines, const std::vector<bool>& right) {
    // lines must hold at least the header, and each line at least n cells.
    const std::size_t n = right.size();
    std::vector<std::size_t> widths(n, 0);
    for (const auto& cells : lines)
        for (std::size_t i = 0; i < n; ++i) widths[i] = std::max(widths[i], Utf8Length(cells[i]));
    std::string out;
    auto line = [&](const std::vector<std::string>& cells) {
        std::string l;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) l += "  ";
            // Cannot wrap below zero: widths[i] is the maximum of the same Utf8Length over this
            // column.
            const std::size_t pad = widths[i] - Utf8Length(cells[i]);
            if (right[i]) l.append(pad, ' ');
            l += cells[i];
            if (!right[i]) l.append(pad, ' ');
        }
        // For an all-blank line find_last_not_of gives npos, npos + 1 is 0, and the whole line is
        // erased.
        l.erase(l.find_last_not_of(' ') + 1);
        out += l + "\n";
    };
    line(lines[0]);
    std::size_t rule = 0;
    // Each column after the first adds its two-space gap: widths 5, 3 and 4 give 5 + 5 + 6 = 16
    // dashes.
    for (std::size_t i = 0; i < n; ++i) rule += widths[i] + (i ? 2 : 0);
    out.append(rule, '-');
    out += "\n";
    for (std::size_t r = 1; r < lines.size(); ++r) line(lines[r]);
    return out;
}

} // namespace

std::string RenderFieldText(const TFieldReport& r, bool separate) {
    std::string out = "Таблица: " + Printable(r.Table);
    if (!r.Object.empty()) out += " (" + Printable(r.Object) + ")";
    out += "\n";
    out += "Записей: " + FormatNumber(r.LiveRecords, separate) +
           ", длина записи: " + FormatNumber(r.RecordLength, separate) + ", всего: " + FormatNumber(r.Total, separate) +
           "\n";
    if (!r.HasFigures)
        out += "Без анализа удаленных записей цифры по полям не собираются.\n";
    else if (!r.Complete)
        out += "Данные таблицы прочитаны не до конца: цифры неполные.\n";
    out += "\n";

    std::vector<std::vector<std::string>> lines;
    std::vector<bool> right;
    std::vector<std::string> head;
    for (int c = 0; c < FieldColumnCount; ++c) {
        head.push_back(FieldColumnInfo(c).Title);
        right.push_back(FieldColumnInfo(c).Number);
    }
    lines.push_back(std::move(head));
    for (const TFieldRow& f : r.Fields) {
        std::vector<std::string> cells;
        cells.reserve(FieldColumnCount);
        for (int c = 0; c < FieldColumnCount; ++c) cells.push_back(Printable(FieldCellText(f, c, separate)));
        lines.push_back(std::move(cells));
    }
    out += Table(lines, right);

    for (const TFieldRow& f : r.Fields) {
        if (f.Blob.Damaged)
            out += "Поле " + f.Name +
                   ": ссылок на блобы за пределами объекта блобов: " + FormatNumber(f.Blob.Damaged, separate) + "\n";
        if (f.Blob.Capped)
            out += "Поле " + f.Name + ": длина блоба больше объекта блобов, учтена по его размеру: " +
                   FormatNumber(f.Blob.Capped, separate) + "\n";
    }

    // A zero limit drops the section altogether, while a limit with no records still prints the
    // heading and says there are none.
    if (r.TopLimit == 0) return out;
    out += "\nСамые большие записи по блобам";
    if (r.Top.empty()) return out + ": нет\n";
    out += " (" + std::to_string(r.Top.size()) + "):\n";
    lines.clear();
    right.clear();
    // head was moved from above, so its content is unspecified until it is cleared.
    head.clear();
    for (int c = 0; c < TopColumnCount; ++c) {
        head.push_back(TopColumnInfo(c).Title);
        right.push_back(TopColumnInfo(c).Number);
    }
    lines.push_back(std::move(head));
    for (const TTopRecord& t : r.Top) {
        std::vector<std::string> cells;
        cells.reserve(TopColumnCount);
        for (int c = 0; c < TopColumnCount; ++c) cells.push_back(Printable(TopCellText(t, c, separate)));
        lines.push_back(std::move(cells));
    }
    out += Table(lines, right);
    return out;
}

} // namespace morvane
