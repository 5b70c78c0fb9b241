#pragma once
// The kind of configuration object a table belongs to, as the file's
// breakdown counts it: the collection word of its object ("Справочники"),
// of its owner for a shared table of a kind or a sub-table without a
// DBNames line of its own, or of its name's prefix for a table missing from
// the data schema; "Платформа" (kPlatformKind, KindTotals.h) for the
// platform's own tables (and a table nothing at all is known of).
#include <string>
#include <string_view>

#include "analysis/KindTotals.h"
#include "analysis/Rows.h"

namespace morvane {

// A configuration table nothing tells the kind of.
inline constexpr std::string_view kUnnamedKind = "Нет в схеме данных";

// The kind of a table's row (a group row: of its object).
std::string KindOfRow(const TRowRecord& row);

} // namespace morvane
