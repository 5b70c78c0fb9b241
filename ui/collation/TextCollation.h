#pragma once
// Text order of the name columns: the collation of the user's locale,
// upper and lower case told apart.
#include "analysis/Rows.h"

namespace morvane {

// A compare for TRowTree::Sort, taken from the locale current at the call.
TTextCompare LocaleTextCompare();

} // namespace morvane
