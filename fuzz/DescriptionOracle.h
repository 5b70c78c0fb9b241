#pragma once
// A table description read two ways: node by node through the tree parser
// and SplitValueList's strings, and in place (TDescriptionView), in the steps
// and order the table takes. Each gives the table's parts as one text (name,
// fields with their figures, files, record lock, the first error), so the two
// can be held side by side: they must never differ.
#include <string>
#include <string_view>

namespace morvane::fuzz {

// text is a description with the closing brace behind it.
std::string DescriptionByTree(std::string_view text);
std::string DescriptionInPlace(std::string_view text);

} // namespace morvane::fuzz
