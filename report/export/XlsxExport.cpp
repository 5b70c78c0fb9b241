#include "XlsxExport.h"

#include <algorithm>
#include <filesystem>

#include <xlsxwriter.h>

#include "ExportError.h"
#include "Utf8.h"

namespace morvane {

namespace {
constexpr int kMaxOutlineLevel = 7;       // Excel's limits
constexpr std::size_t kMaxCellChars = 32767;

struct TWidth { lxw_col_t Column; double Width; };
// B, C, then D.. one per figure column as the tree shows them with groups.
constexpr TWidth kWidths[] = {{1, 25}, {2, 75}, {3, 12}, {4, 12}, {5, 12}, {6, 12},
                              {7, 12}, {8, 12}, {9, 12}};
constexpr std::size_t kPlainWidths = 6; // B to G

// A cell holds at most kMaxCellChars characters; a longer name is cut there
// rather than failing the whole export.
std::string CellString(std::string_view text) {
    std::u32string chars = DecodeUtf8(text);
    if (chars.size() > kMaxCellChars) chars.resize(kMaxCellChars);
    std::string out;
    out.reserve(text.size());
    for (char32_t c : chars) AppendUtf8(out, c);
    return out;
}

std::string Message(const std::string& path, lxw_error error) {
    return "Ошибка записи книги Excel [" + path + "]: " + lxw_strerror(error);
}

// Owns the workbook until it is written. A workbook dropped on an error is
// freed without writing, so the file at path is left untouched.
class TWorkbook {
public:
    explicit TWorkbook(const std::string& path) : path_(path), wb_(workbook_new(path.c_str())) {
        if (!wb_) throw EExportError(Message(path, LXW_ERROR_MEMORY_MALLOC_FAILED));
    }
    ~TWorkbook() {
        if (wb_) lxw_workbook_free(wb_);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_workbook* get() const { return wb_; }

    void Close() {
        lxw_workbook* wb = wb_;
        wb_ = nullptr;
        const lxw_error error = workbook_close(wb);
        if (error != LXW_NO_ERROR) {
            // A file cut short by a failed write is of no use to anyone; when
            // the file could not even be created, whatever is there stays.
            std::error_code ignored;
            if (error != LXW_ERROR_CREATING_XLSX_FILE && std::filesystem::is_regular_file(path_, ignored))
                std::filesystem::remove(path_, ignored);
            throw EExportError(Message(path_, error));
        }
    }

private:
    std::string path_;
    lxw_workbook* wb_;
};
} // namespace

void WriteXlsx(const TExportView& view, const std::string& path) {
    TWorkbook book(path);
    lxw_worksheet* ws = workbook_add_worksheet(book.get(), nullptr);
    lxw_format* bold = workbook_add_format(book.get());
    lxw_format* number = workbook_add_format(book.get());
    if (!ws || !bold || !number) throw EExportError(Message(path, LXW_ERROR_MEMORY_MALLOC_FAILED));
    format_set_bold(bold);
    // Built-in formats 3 ("#,##0") and 1 ("0"): every reader knows them by
    // number, without a format table entry of the workbook's own.
    format_set_num_format_index(number, view.Separate ? 3 : 1);
    // The share of the file: percent with one decimal.
    lxw_format* share = workbook_add_format(book.get());
    if (!share) throw EExportError(Message(path, LXW_ERROR_MEMORY_MALLOC_FAILED));
    format_set_num_format(share, "0.0");

    lxw_error error = LXW_NO_ERROR;
    auto check = [&](lxw_error e) {
        if (error == LXW_NO_ERROR) error = e;
    };
    auto text = [&](lxw_row_t r, lxw_col_t c, std::string_view s, lxw_format* f) {
        if (s.empty()) return;
        check(worksheet_write_string(ws, r, c, CellString(s).c_str(), f));
    };

    const int deepest = std::max(0, view.DeepestLevel);
    // First sheet column of each view column.
    std::vector<lxw_col_t> first;
    lxw_col_t next = 0;
    for (const TExportColumn& col : view.Columns) {
        first.push_back(next);
        next += col.Column == view.TreeColumn ? deepest + 1 : 1;
    }

    for (std::size_t i = 0; i < view.Columns.size(); ++i)
        text(0, first[i], ColumnInfo(view.Columns[i].Column).Title, bold);

    lxw_row_t r = 1;
    for (const TExportRow& row : view.Rows) {
        const int level = std::clamp(row.Level, 0, deepest);
        for (std::size_t i = 0; i < view.Columns.size(); ++i) {
            const int column = view.Columns[i].Column;
            if (IsTextColumn(column)) {
                const lxw_col_t at = first[i] + (column == view.TreeColumn ? level : 0);
                text(r, at, CellText(row.Node->Row, column, false), nullptr);
            } else {
                const double value = ColumnNumber(row.Node->Row, column);
                check(worksheet_write_number(ws, r, first[i], value, column == colShare ? share : number));
            }
        }
        if (row.Level > 0) {
            lxw_row_col_options outline{};
            outline.level = static_cast<uint8_t>(std::min(row.Level, kMaxOutlineLevel));
            check(worksheet_set_row_opt(ws, r, LXW_DEF_ROW_HEIGHT, nullptr, &outline));
        }
        ++r;
    }

    const std::size_t widths = view.Plain ? kPlainWidths : std::size(kWidths);
    for (std::size_t i = 0; i < widths; ++i)
        check(worksheet_set_column(ws, kWidths[i].Column, kWidths[i].Column, kWidths[i].Width, nullptr));

    worksheet_freeze_panes(ws, 1, 0);
    // Outline buttons shown, each group's button on its group row above it.
    worksheet_outline_settings(ws, 1, 0, 1, 0);

    if (error != LXW_NO_ERROR) throw EExportError(Message(path, error));
    book.Close();
}

} // namespace morvane
