// A workbook's failure names the target the user gave, never the temporary
// file the library was writing, and leaves the previous target as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "WorkbookFile.h"

namespace morvane::cli {
namespace {

namespace fs = std::filesystem;

TEST(WorkbookFile, AFailureNamesTheTargetAndKeepsThePreviousFile) {
    const fs::path dir = fs::temp_directory_path() / "morvane-workbook-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string target = (dir / "Export.xlsx").string();
    std::ofstream(target) << "previous";
    std::string message;
    try {
        WriteWorkbookFile(target, "", [](const std::string& name) {
            throw std::runtime_error("Ошибка записи книги Excel [" + name + "]: disk gone");
        });
    } catch (const std::exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Ошибка записи книги Excel [" + target + "]: disk gone");
    std::ifstream in(target);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "previous");
    in.close();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

} // namespace
} // namespace morvane::cli
