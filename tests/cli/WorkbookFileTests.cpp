// The one workbook writer: a failure names the target the user gave, never a
// temporary file; the previous target stays as it was and nothing is left
// beside it; a workbook dropped by a throw midway is freed (the sanitizer
// build's leak check sees it otherwise).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <new>
#include <stdexcept>

#include "output/OutputFile.h"
#include "output/WorkbookFile.h"

namespace morvane::cli {
namespace {

namespace fs = std::filesystem;

// The programs' names are UTF-8; a path made from one directly would be read
// in the ANSI code page on Windows.
fs::path Native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

class WorkbookFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvane-workbook-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::u8string name = (dir_ / u8"Отчёт.xlsx").u8string();
        target_.assign(name.begin(), name.end());
        std::ofstream(Native(target_)) << "previous";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Kept() const {
        std::ifstream in(Native(target_));
        std::string kept;
        std::getline(in, kept);
        return kept;
    }
    std::size_t FilesInFolder() const {
        return std::size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
    std::string target_;
};

// Half a workbook: a sheet, formats and cells the library holds in memory.
void FillHalf(TWorkbook& book) {
    lxw_worksheet* sheet = book.AddSheet("Лист");
    lxw_format* bold = book.AddFormat();
    format_set_bold(bold);
    for (lxw_row_t r = 0; r < 200; ++r) book.Check(worksheet_write_string(sheet, r, 0, "строка", bold));
}

TEST_F(WorkbookFile, ARendererThrowingMidwayLeavesNoFileAndNoLeak) {
    struct TCase {
        const char* Name;
        std::function<void(TWorkbook&, const std::string& name)> Fail;
        std::string Message; // "" for std::bad_alloc, which passes on as it is
    };
    const std::string prefix = "Ошибка записи книги Excel [" + target_ + "]: ";
    const TCase cases[] = {
        {"a renderer's error naming the file it was given",
         [](TWorkbook&, const std::string& name) { throw std::runtime_error("нет места для [" + name + "]"); },
         "нет места для [" + target_ + "]"},
        {"out of memory", [](TWorkbook&, const std::string&) { throw std::bad_alloc(); }, ""},
        {"a refused call of the library",
         [](TWorkbook& book, const std::string&) {
             book.Check(worksheet_write_string(book.AddSheet("Второй"), LXW_ROW_MAX, 0, "x", nullptr));
         },
         prefix + lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string message = "no error";
        try {
            WriteWorkbookFile(target_, "", [&](TWorkbook& book) {
                FillHalf(book);
                c.Fail(book, book.get()->filename); // the name the library writes to
            });
        } catch (const std::bad_alloc&) {
            message = "";
        } catch (const EOutputError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(Kept(), "previous");
        EXPECT_EQ(FilesInFolder(), 1u);
    }
}

TEST_F(WorkbookFile, AWrittenWorkbookReplacesTheTargetAlone) {
    WriteWorkbookFile(target_, "", FillHalf);
    std::ifstream in(Native(target_), std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK"); // a zip
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(WorkbookFile, TheDatabaseIsNeverTheTarget) {
    EXPECT_THROW(WriteWorkbookFile(target_, target_, FillHalf), EOutputError);
    EXPECT_EQ(Kept(), "previous");
}

} // namespace
} // namespace morvane::cli
