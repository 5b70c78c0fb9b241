#pragma once
// One table's fields and largest records as aligned text for a terminal
// (morvane-cli fields): a heading, the fields table, the damaged references
// when there are any, then the largest records.
#include <string>

#include "analysis/fields/FieldReport.h"

namespace morvane {

std::string RenderFieldText(const TFieldReport& report, bool separate);

} // namespace morvane
