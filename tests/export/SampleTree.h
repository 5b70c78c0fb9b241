#pragma once
// Trees the renderer tests share.
#include <string>

#include "render/ExportView.h"
#include "analysis/Rows.h"

namespace morvane::test {

// Top level: the catalog group "_Reference10" (its own row and its
// tabular-section table below it) and the document "_Document20"; sorted by
// total, largest first, as the analysis leaves it.
TRowTree MakeSampleTree();
// One shared instance of it, for views that point into the tree.
const TRowTree& SampleTree();

// One row per table, no groups.
const TRowTree& FlatTree();
const TRowTree& EmptyTree();

// A row record with the figures the tests look for.
TRowRecord Record(const std::string& table, const std::string& object, uint64_t data, uint64_t index = 0,
                  uint64_t blob = 0);

} // namespace morvane::test
