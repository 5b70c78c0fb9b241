#include "render/fields/FieldExport.h"

#include <cstdio>
#include <xlsxwriter.h>

#include "render/fields/FieldColumns.h"
#include "analysis/FormatNumber.h"
#include "render/HtmlExport.h"
#include "render/RtfExport.h"
#include "render/TextExport.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {

// The tree's stripes: pale blue for the first row, white for the next.
constexpr const char* kStripe[2] = {"#EDF1FE", "#FFFFFF"};
constexpr const char* kHiddenRow = "#FFFFD9";

std::string TopHeading(const TFieldReport& r) {
    return "Самые большие записи по блобам (" + std::to_string(r.Top.size()) + ")";
}

// Tabs and line ends inside a cell would move the cells after it.
std::string TsvCell(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
}

} // namespace

std::string FieldsHeading(const TFieldReport& r) {
    std::string s = "Таблица: " + r.Table;
    if (!r.Object.empty()) s += " (" + r.Object + ")";
    return s;
}

std::string FieldsSummary(const TFieldReport& r, bool separate) {
    return "Записей: " + FormatNumber(r.LiveRecords, separate) +
           ", длина записи: " + FormatNumber(r.RecordLength, separate) + ", всего: " + FormatNumber(r.Total, separate);
}

std::string RenderFieldsHtml(const TFieldReport& r, bool separate) {
    std::string h = "<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" +
                    HtmlEscape(FieldsHeading(r)) +
                    "</title>\r\n<style>\r\n"
                    "body{font-family:\"Segoe UI\",sans-serif;font-size:9pt}\r\n"
                    "table{border-collapse:collapse;margin-bottom:12pt}\r\n"
                    "th,td{border:1px solid #C0C0C0;padding:2px 4px}\r\n"
                    "th{background:#F0F0F0}\r\n.r{text-align:right}\r\n</style>\r\n</head>\r\n<body>\r\n";
    h += "<h3>" + HtmlEscape(FieldsHeading(r)) + "</h3>\r\n<p>" + HtmlEscape(FieldsSummary(r, separate)) + "</p>\r\n";
    h += "<table>\r\n<tr>";
    for (int c = 0; c < FieldColumnCount; ++c) h += "<th>" + HtmlEscape(FieldColumnInfo(c).Title) + "</th>";
    h += "</tr>\r\n";
    for (std::size_t i = 0; i < r.Fields.size(); ++i) {
        const TFieldRow& f = r.Fields[i];
        h += std::string("<tr style=\"background:") + (f.Hidden ? kHiddenRow : kStripe[i % 2]) + "\">";
        for (int c = 0; c < FieldColumnCount; ++c)
            h += std::string(FieldColumnInfo(c).Number ? "<td class=\"r\">" : "<td>") +
                 HtmlEscape(FieldCellText(f, c, separate)) + "</td>";
        h += "</tr>\r\n";
    }
    h += "</table>\r\n";
    if (!r.Top.empty()) {
        h += "<h4>" + HtmlEscape(TopHeading(r)) + "</h4>\r\n<table>\r\n<tr>";
        for (int c = 0; c < TopColumnCount; ++c) h += "<th>" + HtmlEscape(TopColumnInfo(c).Title) + "</th>";
        h += "</tr>\r\n";
        for (std::size_t i = 0; i < r.Top.size(); ++i) {
            h += std::string("<tr style=\"background:") + kStripe[i % 2] + "\">";
            for (int c = 0; c < TopColumnCount; ++c)
                h += std::string(TopColumnInfo(c).Number ? "<td class=\"r\">" : "<td>") +
                     HtmlEscape(TopCellText(r.Top[i], c, separate)) + "</td>";
            h += "</tr>\r\n";
        }
        h += "</table>\r\n";
    }
    h += "</body>\r\n</html>\r\n";
    return h;
}

std::string RenderFieldsRtf(const TFieldReport& r, bool separate) {
    std::string d = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Segoe UI;}}\\uc1\\fs18"
                    "\\paperw16840\\paperh11907\\margl720\\margr720\\margt720\\margb720\r\n";
    d += "\\pard\\b " + RtfEscape(FieldsHeading(r)) + "\\b0\\par\r\n";
    d += "\\pard " + RtfEscape(FieldsSummary(r, separate)) + "\\par\\par\r\n";
    auto table = [&](int columns, auto info, auto cells, std::size_t rows) {
        std::string head = "\\trowd\\trgaph70";
        int edge = 0;
        for (int c = 0; c < columns; ++c) {
            edge += info(c).Width * 15; // pixels at 96 per inch to twips
            head += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_string(edge);
        }
        d += head;
        for (int c = 0; c < columns; ++c)
            d += std::string("\\pard\\intbl") + (info(c).Number ? "\\qr" : "") + "\\b " + RtfEscape(info(c).Title) +
                 "\\b0\\cell";
        d += "\\row\r\n";
        for (std::size_t i = 0; i < rows; ++i) {
            d += head;
            for (int c = 0; c < columns; ++c)
                d +=
                    std::string("\\pard\\intbl") + (info(c).Number ? "\\qr " : " ") + RtfEscape(cells(i, c)) + "\\cell";
            d += "\\row\r\n";
        }
        d += "\\pard\\par\r\n";
    };
    table(
        FieldColumnCount, FieldColumnInfo,
        [&](std::size_t i, int c) { return FieldCellText(r.Fields[i], c, separate); }, r.Fields.size());
    if (!r.Top.empty()) {
        d += "\\pard\\b " + RtfEscape(TopHeading(r)) + "\\b0\\par\r\n";
        table(
            TopColumnCount, TopColumnInfo, [&](std::size_t i, int c) { return TopCellText(r.Top[i], c, separate); },
            r.Top.size());
    }
    d += "}";
    return d;
}

std::string RenderFieldsTsv(const TFieldReport& r, bool separate) {
    std::string out;
    for (int c = 0; c < FieldColumnCount; ++c) out += (c ? "\t" : "") + std::string(FieldColumnInfo(c).Title);
    out += "\r\n";
    for (const TFieldRow& f : r.Fields) {
        for (int c = 0; c < FieldColumnCount; ++c) out += (c ? "\t" : "") + TsvCell(FieldCellText(f, c, separate));
        out += "\r\n";
    }
    return out;
}

std::string RenderFieldsCsv(const TFieldReport& r, std::string_view separator) {
    // Figures as plain digits; the share a decimal number with a point, or
    // with a comma where ";" separates the cells (as the tree's CSV does).
    const auto cell = [&](const std::string& text) { return QuoteCell(GuardFormula(text), separator); };
    const auto line = [&](int count, const auto& text) {
        std::string out;
        for (int c = 0; c < count; ++c) out += (c ? std::string(separator) : std::string()) + cell(text(c));
        return out + "\r\n";
    };
    std::string out = "\xEF\xBB\xBF";
    out += cell(FieldsHeading(r)) + "\r\n";
    out += line(FieldColumnCount, [](int c) { return std::string(FieldColumnInfo(c).Title); });
    for (const TFieldRow& f : r.Fields)
        out += line(FieldColumnCount, [&](int c) {
            if (c != fcShare) return FieldCellText(f, c, false);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", f.Share);
            std::string share = buf;
            if (separator == ";")
                for (char& ch : share)
                    if (ch == '.') ch = ',';
            return share;
        });
    if (!r.Top.empty()) {
        out += "\r\n" + cell(TopHeading(r)) + "\r\n";
        out += line(TopColumnCount, [](int c) { return std::string(TopColumnInfo(c).Title); });
        for (const TTopRecord& t : r.Top) out += line(TopColumnCount, [&](int c) { return TopCellText(t, c, false); });
    }
    return out;
}

void WriteFieldsXlsx(const TFieldReport& r, bool separate, TWorkbook& book) {
    auto check = [&](lxw_error e) { book.Check(e); };
    lxw_worksheet* ws = book.AddSheet("Поля");
    lxw_format* bold = book.AddFormat();
    format_set_bold(bold);
    lxw_format* number = book.AddFormat();
    format_set_num_format_index(number, separate ? 3 : 1);
    lxw_format* share = book.AddFormat();
    format_set_num_format(share, "0.0%");
    auto text = [&](lxw_row_t row, lxw_col_t col, const std::string& s, lxw_format* f) {
        check(worksheet_write_string(ws, row, col, ValidUtf8(s).c_str(), f));
    };
    lxw_row_t row = 0;
    text(row++, 0, FieldsHeading(r), bold);
    text(row++, 0, FieldsSummary(r, separate), nullptr);
    ++row;
    for (int c = 0; c < FieldColumnCount; ++c) {
        text(row, lxw_col_t(c), FieldColumnInfo(c).Title, bold);
        check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), FieldColumnInfo(c).Width / 7.0, nullptr));
    }
    ++row;
    for (const TFieldRow& f : r.Fields) {
        for (int c = 0; c < FieldColumnCount; ++c) {
            const std::string cell = FieldCellText(f, c, separate);
            if (c == fcShare)
                check(worksheet_write_number(ws, row, lxw_col_t(c), f.Share / 100.0, share));
            else if (FieldColumnInfo(c).Number && c != fcLength && !cell.empty())
                check(worksheet_write_number(ws, row, lxw_col_t(c), double(FieldColumnValue(f, c)), number));
            else if (!cell.empty())
                text(row, lxw_col_t(c), cell, nullptr);
        }
        ++row;
    }
    if (!r.Top.empty()) {
        ++row;
        text(row++, 0, TopHeading(r), bold);
        for (int c = 0; c < TopColumnCount; ++c) text(row, lxw_col_t(c), TopColumnInfo(c).Title, bold);
        ++row;
        for (const TTopRecord& t : r.Top) {
            check(worksheet_write_number(ws, row, 0, double(t.Slot), nullptr));
            check(worksheet_write_number(ws, row, 1, double(t.BlobBytes), number));
            text(row, 2, t.Presentation, nullptr);
            ++row;
        }
    }
}

} // namespace morvane
