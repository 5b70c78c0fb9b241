/*
 * Builds a workbook in a temporary file and lets the output writer move it over the target. The
 * fill callback gets a TWorkbook that owns the library's handle, and Close hands that handle back
 * for writing. Errors from the inner steps are reworded to name the target.
 */
#include "output/WorkbookFile.h"

#include <new>

#include "output/NarrowName.h"
#include "output/OutputFile.h"

namespace morvane {

namespace {
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    // The search goes on after the inserted text, so a replacement that contains the sought text
    // cannot loop.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TWorkbook::TWorkbook(const std::string& name, const std::string& target)
    : target_(target), wb_(workbook_new(name.c_str())) {
    if (!wb_) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
}

TWorkbook::~TWorkbook() {
    if (wb_) lxw_workbook_free(wb_);
}

void TWorkbook::Fail(lxw_error error) const {
    throw EOutputError("Ошибка записи книги Excel [" + target_ + "]: " + lxw_strerror(error));
}

lxw_worksheet* TWorkbook::AddSheet(const char* name) {
    lxw_worksheet* sheet = workbook_add_worksheet(wb_, name);
    if (!sheet) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return sheet;
}

lxw_format* TWorkbook::AddFormat() {
    lxw_format* format = workbook_add_format(wb_);
    if (!format) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return format;
}

void TWorkbook::Close() {
    // Thrown while wb_ is still set, so the destructor frees the workbook unwritten.
    if (error_ != LXW_NO_ERROR) Fail(error_);
    // The library frees the workbook whatever the outcome; a file cut short
    // by a failed write is removed by the output writer.
    lxw_workbook* wb = wb_;
    // Cleared first, or the destructor would free it a second time when Fail throws.
    wb_ = nullptr;
    if (const lxw_error error = workbook_close(wb); error != LXW_NO_ERROR) Fail(error);
}

void WriteWorkbookFile(const std::string& target, const std::string& databasePath,
                       const std::function<void(TWorkbook& book)>& fill) {
    WriteOutputFileWith(target, databasePath, [&](const std::string& temporary) {
        std::string narrow;
        try {
            WithNarrowName(temporary, [&](const std::string& name) {
                narrow = name;
                TWorkbook book(name, target);
                fill(book);
                book.Close();
            });
        } catch (const std::bad_alloc&) {
            // Caught ahead of std::exception, its base, which would turn it into an EOutputError.
            throw;
        } catch (const std::exception& e) {
            throw EOutputError(Replaced(Replaced(e.what(), narrow, target), temporary, target));
        }
    });
}

} // namespace morvane
