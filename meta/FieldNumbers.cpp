/*
 * Passes the list through the shared DBNames parser and stores upper-case GUIDs by numeric value,
 * so 007 and 7 share one entry.
 */
#include "meta/FieldNumbers.h"

#include "lowlevel/AsciiCase.h"
#include "meta/DBNames.h"

namespace morvane {

TFieldNumbers ParseFieldNumbers(std::string_view text) {
    TFieldNumbers out;
    for (std::string_view line : DBNamesLines(text)) {
        const std::optional<TDBNamesEntry> e = ParseDBNamesLine(line);
        if (!e) continue;
        if (const std::optional<std::uint32_t> n = DBNamesFieldNumber(*e)) out[*n] = AsciiUpper(e->Guid);
    }
    return out;
}

} // namespace morvane
