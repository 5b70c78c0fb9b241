#pragma once
#include <string>

namespace morvane {
class TAnalysis;
// The CLI's --json report: file facts, every table in root order, the row tree.
std::string RenderJsonReport(const TAnalysis& analysis);
} // namespace morvane
