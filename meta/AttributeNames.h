#pragma once
// Names of the attributes (and of every other named part) that a
// configuration object's file defines. A part stands in the file as
//     {k,{1,0,GUID},"Name",...}   (8.3.8 and later)
//     {k,{0,0,GUID},"Name",...}   (older versions)
// the same shape that carries the object's own name: the GUID group is the
// first nested group of the node, the quoted name the node's third item.
// The database's list of table names ties each field number _FldN to such
// a GUID ({GUID,"Fld",N}).
#include <string_view>

namespace morvane {

class TMetaStringTree;
class THashedStringList;

// Adds GUID=Name (GUID in upper case) for every such part of the file.
void CollectAttributeNames(const TMetaStringTree& file, THashedStringList& out);

// True for 8-4-4-4-12 hexadecimal digits joined by hyphens, either case.
bool IsGuidText(std::string_view s);

} // namespace morvane
