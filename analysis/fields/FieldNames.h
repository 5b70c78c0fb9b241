#pragma once
// The configuration attribute a table field belongs to, from its name:
//   _Fld<N>[Dt|Ct][part]   the attribute numbered N in the database's list of
//                          names ({GUID,"Fld",N}), the names its owner's file
//                          gives it; Dt/Ct sides of an accounting register
//   standard fields        their platform meaning (StandardFields.h)
//   _LineNo<N>             "НомерСтроки" of a tabular section
//   _<Owner><N>_IDRRef     the reference to the owner row of a tabular section
//   _TurnoverDt<N>, ...    the turnover of resource N
// A part of a composite value adds its kind: RRef (one reference type) adds
// nothing; _TYPE, _L, _N, _S, _T, _B, _RTRef, _RRRef say which part it is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace morvane {

// Attribute name of field number N, or empty when unknown.
using TFieldNumberName = std::function<std::string(uint32_t number)>;

// Empty when the field has no attribute name that can be told.
std::string AttributeName(std::string_view fieldName, const TFieldNumberName& byNumber);

} // namespace morvane
