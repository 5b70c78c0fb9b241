#pragma once
// The free-space findings as report text, for the command line and the
// status line of the desktop program.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/space/FileBreakdown.h"
#include "analysis/space/SpaceReport.h"

namespace morvane {

// part as a percentage of whole with one decimal and a decimal comma:
// "2,6 %"; "0,0 %" for an empty whole.
std::string FormatShare(uint64_t part, uint64_t whole);

// One line, without a line end: the file's size, its free pages (the pages
// page 1's list names, as the file's parts count them; the list's own pages
// apart), the free space inside tables and their shares of the file; pages
// nobody claims and pages claimed twice are added when there are any.
std::string SpaceSummaryLine(const TSpaceReport& report, bool separate = true);

// What did not check out: the file-wide findings, then "TABLE: message" for
// each table whose free space could not be read in full.
std::vector<std::string> SpaceProblemLines(const TSpaceReport& report);

// The breakdown as report text: one line per part with its bytes and share,
// then the platform/configuration split and the notes. Lines end with "\n".
std::string BreakdownText(const TFileBreakdown& breakdown, bool separate = true);

} // namespace morvane
