#pragma once
// Field numbers of the database's list of table names (the DBNames row):
// besides the tables, it numbers every field a configuration attribute is
// stored in, as lines {GUID,"Fld",N}: the table columns _FldN, _FldNRRef,
// _FldN_TYPE, ... all belong to the attribute with that GUID.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace morvane {

// Field number -> GUID (upper case). A number given twice keeps its last line.
using TFieldNumbers = std::unordered_map<uint32_t, std::string>;

TFieldNumbers ParseFieldNumbers(std::string_view dbNamesText);

} // namespace morvane
