#pragma once
// The database's list of table names (the DBNames row of its parameters
// table), which ties each table's type word and number to the GUID of the
// configuration object that owns it. Text: lines split at CR, LF or CR LF;
// a line that yields an entry reads, with anything around it,
//     {GUID,"TypeWord",number}
// and becomes the map line _<TypeWord><number>=<owner path>.<local name>.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "meta/HashedStringList.h"

namespace morvane {

class TMetaInfoMngr;

struct TDBNamesStats {
    struct TTypeCount {
        std::size_t Entries = 0;
        std::size_t Skipped = 0; // a type word that is never a table, or a bad number
    };
    std::size_t Lines = 0;
    std::size_t Entries = 0;
    std::map<std::string, TTypeCount> Types; // by type word, as written
};

// The entry of one line, its parts as written: the GUID in either case, the
// type word between its quotes, the number after the character that follows
// them (not checked here). Every reader of the list takes its lines from here.
struct TDBNamesEntry {
    std::string_view Guid;
    std::string_view Type;
    std::string_view Number;
};
std::optional<TDBNamesEntry> ParseDBNamesLine(std::string_view line);
// The lines of the text, split at CR, LF or CR LF.
std::vector<std::string_view> DBNamesLines(std::string_view text);
// Decimal digits only, within the signed 32-bit range; leading zeros allowed.
bool IsDBNamesNumber(std::string_view number);
// A field's entry ({GUID,"Fld",N}): its number, none for another entry.
std::optional<std::uint32_t> DBNamesFieldNumber(const TDBNamesEntry& entry);

// Appends one line to out per entry. The bytes are taken as they stand (no
// decoding). Without a manager, a GUID's display name is "." and the GUID.
// The entries may be made on threads threads (not with stats); they are
// added in the lines' order all the same.
void ParseDBNamesText(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out,
                      TDBNamesStats* stats = nullptr, unsigned threads = 1);

// The fields that DBNames names ({GUID,"Fld",N}): one line per entry,
// _Fld<N>=<owner path>.<local name>. A column _FldN of the shared constants
// table holds the constant that line names.
void ParseDBNamesFields(std::string_view text, const TMetaInfoMngr* mngr, THashedStringList& out, unsigned threads = 1);

// The display name of a database table's own object: the key is the name from
// its first underscore after the first character on (_Reference13_VT22 ->
// _VT22), or the whole name. Empty when the map has no such key.
std::string FindObjectName(const THashedStringList& tableNames, std::string_view tableName);
// The display name of the object that owns a tabular-section table: the key
// is the name before that underscore (_Reference13), or the whole name.
std::string FindOwnerName(const THashedStringList& tableNames, std::string_view tableName);

} // namespace morvane
