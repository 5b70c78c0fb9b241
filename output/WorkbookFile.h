#pragma once
// The one way the programs write an Excel workbook (libxlsxwriter): through
// the output writer (never the database, whole or not at all) and a name the
// library's narrow calls get right (NarrowName.h). TWorkbook owns the
// library's workbook while a renderer fills it: one dropped by a throw is
// freed without writing, and the temporary file it was meant for is removed
// by the output writer, so the target stays as it was. The library's
// failures read "Ошибка записи книги Excel [<target>]: <its reason>"; the
// others name the target too, never a temporary file.
#include <functional>
#include <string>

#include <xlsxwriter.h>

namespace morvane {

class TWorkbook {
public:
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;
    ~TWorkbook();

    lxw_workbook* get() const { return wb_; }
    // A new sheet or cell format; throws when the library gives none.
    lxw_worksheet* AddSheet(const char* name);
    lxw_format* AddFormat();
    // Keeps the first failure of the library's calls: the workbook is not
    // written then, and that failure is thrown.
    void Check(lxw_error error) {
        if (error_ == LXW_NO_ERROR) error_ = error;
    }

private:
    friend void WriteWorkbookFile(const std::string&, const std::string&, const std::function<void(TWorkbook&)>&);
    TWorkbook(const std::string& name, const std::string& target);
    [[noreturn]] void Fail(lxw_error error) const;
    void Close();

    std::string target_;
    lxw_workbook* wb_;
    lxw_error error_ = LXW_NO_ERROR;
};

// Writes the workbook fill builds to target, replacing any file there.
// Throws EOutputError, std::bad_alloc passing on as it is; what else fill
// throws comes out as EOutputError with its text, temporary names replaced
// by the target.
void WriteWorkbookFile(const std::string& target, const std::string& databasePath,
                       const std::function<void(TWorkbook& book)>& fill);

} // namespace morvane
