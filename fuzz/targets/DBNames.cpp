// The DBNames text parser on any text, and the look-ups the analysis makes
// on its map for table names built from the entries.
#include <string>

#include "meta/DBNames.h"
#include "fuzz/FuzzTargets.h"
#include "meta/HashedStringList.h"
#include "fuzz/Oracle.h"

namespace morvane::fuzz {

void FuzzDBNames(std::span<const uint8_t> data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    THashedStringList names(THashedStringList::TDuplicates::LastAdded);
    TDBNamesStats stats;
    try {
        ParseDBNamesText(text, nullptr, names, &stats);
    } catch (const std::exception& e) {
        CheckError(e);
        return;
    }
    if (stats.Entries != names.Count()) Finding("entries counted and added differ", std::to_string(stats.Entries));
    for (std::size_t i = 0; i < names.Count() && i < 64; ++i) {
        const std::string& line = names.Line(i);
        const std::string key = line.substr(0, line.find('='));
        (void)names.Find(key);
        (void)FindObjectName(names, key);
        (void)FindOwnerName(names, key + "_VT1");
        (void)FindObjectName(names, "_Document1" + key);
    }
}

} // namespace morvane::fuzz
