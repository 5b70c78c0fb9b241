#pragma once
// The kind of configuration object a table belongs to, as the file's
// breakdown counts it: the collection word of its object ("Справочники"),
// of its owner for a shared table of a kind or a sub-table without a
// DBNames line of its own, or of its name's prefix for a table missing from
// the data schema; "Платформа" for the platform's own tables (and a table
// nothing at all is known of).
#include <string>
#include <string_view>

#include "Rows.h"

namespace morvane {

// The kind of the platform's own tables, which have no configuration object.
inline constexpr std::string_view kPlatformKind = "Платформа";
// A configuration table nothing tells the kind of.
inline constexpr std::string_view kUnnamedKind = "Нет в схеме данных";

// The kind word of an object name: the text before its first "."; the
// platform's kind for an empty name or one without a point.
std::string KindOfObject(std::string_view objectName);

// The kind of a table's row (a group row: of its object).
std::string KindOfRow(const TRowRecord& row);

} // namespace morvane
