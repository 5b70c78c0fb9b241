#pragma once
// What a database table is, for the tables the DBNames list does not name by
// itself: the platform's own tables (a purpose), the shared tables of a whole
// kind (a collection and what it holds), sub-tables whose own key has no
// DBNames line (the owner from the text before the second underscore), the
// role of every sub-table (totals, turnovers, tabular section, ...) and the
// leftovers of a restructuring that nothing names.
//
// The rules are tables of prefixes (TableNamingRules.cpp), compared without
// regard to ASCII case, as the platform writes the same table in either case.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct TTableNaming {
    std::string Owner;     // the owning object or collection, where the table's own key names nothing
    std::string Role;      // of a sub-table: "итоги", "табличная часть", ...; empty for a main table
    std::string Purpose;   // what a platform or shared table holds
    bool Platform = false; // one of the platform's own tables
    bool Unknown = false;  // no DBNames line and no known prefix
    // What a shared table holds, by name (the constants of the constants table).
    std::vector<std::string> Holds;
};

// Display name of a DBNames key ("_Reference15"), empty when it has none.
using TKeyLookup = std::function<std::string(std::string_view key)>;

// objectName: the table's own object as the DBNames mapping gives it (may be
// empty); lookup answers for the owner's key.
TTableNaming NameTable(std::string_view tableName, std::string_view objectName, const TKeyLookup& lookup);

// The collection word as the platform shows it to a user ("ПланыВидовРасчета"
// where the catalogue says "ПланыРасчетов"), for a display name
// "Collection.Name...".
std::string PlatformCollectionWords(std::string_view displayName);

// The object (or owner) with the role, else the purpose, else "(нет в схеме
// данных)" for a table nothing names.
std::string ObjectDisplayText(std::string_view objectName, const TTableNaming& naming);
// What the "Назначение" column says beside the object name: the role of a
// sub-table whose object is named; else the owner with the role, the purpose,
// or "(нет в схеме данных)".
std::string PurposeText(std::string_view objectName, const TTableNaming& naming);

} // namespace morvane
