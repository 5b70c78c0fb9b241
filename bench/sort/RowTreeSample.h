#pragma once
// A result tree of the size a large configuration gives: about 20,000 rows,
// tables of one object under a group row, tabular sections under their
// document, Russian object names, sizes spread over six orders of magnitude.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/Rows.h"

namespace morvane::bench {

// Adds tables as the analysis run does until the tree holds at least `rows`
// nodes (group rows included). The same seed gives the same tree.
void FillRowTree(TRowTree& tree, std::size_t rows, uint64_t seed = 1);

// Every node of the tree, in depth-first order.
std::vector<const TRowNode*> NodesOf(const TRowTree& tree);

} // namespace morvane::bench
