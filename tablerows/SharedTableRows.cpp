#include "tablerows/SharedTableRows.h"

#include <algorithm>
#include <cstdio>

#include "tables/FieldDef.h"
#include "meta/MetaInfoMngr.h"
#include "tables/Records.h"
#include "tables/V8Table.h"

namespace morvane {

namespace {

std::string GuidText(const uint8_t* b, bool windowsOrder) {
    static const int kWindows[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b[windowsOrder ? kWindows[i] : i]);
        out += hex;
    }
    return out;
}

} // namespace

std::vector<std::string> RegistersOfRows(const TDBFile& file, const TV8Table& table, const TMetaInfoMngr& catalogue) {
    std::vector<std::string> names;
    if (!table.Fields || table.DataPage == 0) return names;
    const TV8FieldDef* id = table.Fields->FieldByName("_REGID");
    if (!id || id->Size != 16 || id->Offset < 0) return names;
    try {
        ForEachLiveRecord(file, table, [&](std::span<const uint8_t> rec) {
            if (std::size_t(id->Offset) + 16 > rec.size()) return true;
            for (bool windows : {true, false}) {
                const std::string guid = GuidText(rec.data() + id->Offset, windows);
                const std::string owner = catalogue.GetOwnerPath(guid);
                if (owner.empty()) continue;
                const std::string name = owner + "." + catalogue.GetLocalName(guid);
                if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
                break;
            }
            return true;
        });
    } catch (const std::exception&) {
        // The registers named before the damage stay.
    }
    return names;
}

} // namespace morvane
