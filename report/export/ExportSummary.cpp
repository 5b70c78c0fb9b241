#include "ExportSummary.h"

#include "SpaceText.h"

namespace morvane {

std::vector<TSummaryLine> SpaceSummary(const TSpaceReport& r) {
    std::vector<TSummaryLine> lines;
    const uint64_t inside = r.FreeInsideTables();
    lines.push_back({"Размер файла", r.FileBytes, "байт", ""});
    lines.push_back({"Свободных страниц", r.FreePageCount(), "", ""});
    lines.push_back({"Свободные страницы", r.FreePageBytes(), "байт", FormatShare(r.FreePageBytes(), r.FileBytes)});
    lines.push_back({"Свободно внутри таблиц", inside, "байт", FormatShare(inside, r.FileBytes)});
    if (!r.UnclaimedPages.empty())
        lines.push_back({"Страницы без владельца", uint64_t(r.UnclaimedPages.size()), "",
                         FormatShare(r.UnclaimedBytes(), r.FileBytes)});
    if (!r.DoubleClaims.empty())
        lines.push_back({"Страницы, занятые дважды", uint64_t(r.DoubleClaims.size()), "", ""});
    for (const std::string& problem : SpaceProblemLines(r)) lines.push_back({"Замечание", std::nullopt, "", problem});
    return lines;
}

} // namespace morvane
