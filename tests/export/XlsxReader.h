#pragma once
// Reads back what the tests need from a workbook written by WriteXlsx: the
// first sheet's cells, column widths, row outline levels and pane, and the
// number format of each cell style. The parts are taken out of the zip with
// the unzip tool.
#include <map>
#include <optional>
#include <string>

namespace morvane::test {

struct TXlsxCell {
    std::string Text; // shared string or the number as written
    bool Number = false;
    int NumFmtId = 0; // of the cell's style
};

struct TXlsxSheet {
    std::map<std::string, TXlsxCell> Cells; // by reference, "A1"
    std::map<int, double> Widths;           // 1-based column -> width
    std::map<int, int> OutlineLevels;       // 1-based row -> level, rows with one only
    std::string SheetXml;
    bool SummaryBelow = true; // Excel's default
    bool FrozenTopRow = false;
    int FrozenColumns = 0; // columns frozen at the left
};

// The unzip tool, or none when this machine lacks it.
std::optional<std::string> UnzipTool();

// Throws std::runtime_error when a part cannot be read. sheet counts from 1.
TXlsxSheet ReadXlsx(const std::string& path, int sheet = 1);

// One part of the package as it is stored ("xl/workbook.xml").
std::string XlsxPart(const std::string& path, const std::string& name);

} // namespace morvane::test
