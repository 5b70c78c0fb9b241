#pragma once
// The comparison as JSON for scripts:
//   {"format": N, "old": {file facts}, "new": {...}, "file_lines": [...],
//    "tables": [...], "rows": [...]}
// Each entry of "tables" (flat) and "rows" (grouped, "children" as in the
// report) has "name", "object", "old_object", "status" and, per figure both
// sides carry, {"old": a, "new": b, "delta": b - a}, null for a side where
// the table is absent (the delta then counts that side as 0).
#include <string>

#include "compare/Diff.h"

namespace morvane::diff {

std::string RenderDiffJson(const TDiff& diff);

} // namespace morvane::diff
