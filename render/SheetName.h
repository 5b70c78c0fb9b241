#pragma once
// Names of the workbook's sheets. Excel refuses a workbook whose sheet name is
// empty, longer than 31 characters (UTF-16 units), holds one of [ ] : * ? / \,
// begins or ends with an apostrophe, or is "History" (reserved), and two
// sheets may not share a name without regard to case.
#include <string>
#include <string_view>

namespace morvane {

// The second sheet: the file-level summary.
inline constexpr char kSummarySheet[] = "Файл";

// A valid name for the table sheet, after the database file at path: its
// file name with every forbidden character (and control character) as "_",
// edge apostrophes dropped, cut to 31 units on a character boundary; "База"
// when nothing is left; a "_" added where it would be "History" or the
// summary sheet's name.
std::string TableSheetName(std::string_view path);

} // namespace morvane
