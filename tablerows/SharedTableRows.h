#pragma once
// The registers the rows of a shared register table point at: the
// unnumbered _AccumRgOpt (older storage of register options) and
// _AccumRgAggDims keep the register's GUID in a 16-byte field _REGID.
#include <string>
#include <vector>

namespace morvane {

class TDBFile;
class TV8Table;
class TMetaInfoMngr;

// Display names of the registers, each once, in row order. The 16 bytes are
// read as a GUID in the usual binary layout (first three groups little-
// endian) and, failing that, byte for byte; a GUID the catalogue does not
// know is passed over. Empty when the table has no such field or its rows
// cannot be read.
std::vector<std::string> RegistersOfRows(const TDBFile& file, const TV8Table& table, const TMetaInfoMngr& catalogue);

} // namespace morvane
