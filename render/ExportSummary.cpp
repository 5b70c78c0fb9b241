#include "render/ExportSummary.h"

#include "render/space/SpaceText.h"

namespace morvane {

std::vector<TSummaryLine> SpaceSummary(const TSpaceReport& r) {
    std::vector<TSummaryLine> lines;
    const uint64_t inside = r.FreeInsideTables();
    lines.push_back({"Размер файла", r.FileBytes, "байт", ""});
    // The pages page 1's list names, as the file's parts count them; the
    // list's own pages apart.
    lines.push_back({"Свободных страниц", r.ListedFreePages(), "", ""});
    lines.push_back(ShareLine("Свободные страницы", r.ListedFreePageBytes(), r.FileBytes));
    if (r.FreeListPages() != 0) lines.push_back({"Страницы списка свободных страниц", r.FreeListPages(), "", ""});
    lines.push_back(ShareLine("Свободно внутри таблиц", inside, r.FileBytes));
    if (!r.UnclaimedPages.empty()) {
        TSummaryLine unclaimed = ShareLine("Страницы без владельца", r.UnclaimedBytes(), r.FileBytes);
        unclaimed.Value = uint64_t(r.UnclaimedPages.size());
        unclaimed.Unit.clear();
        lines.push_back(unclaimed);
    }
    if (!r.DoubleClaims.empty()) lines.push_back({"Страницы, занятые дважды", uint64_t(r.DoubleClaims.size()), "", ""});
    for (const std::string& problem : SpaceProblemLines(r)) lines.push_back({"Замечание", std::nullopt, "", problem});
    return lines;
}

std::vector<TSummaryLine> BreakdownSummary(const TFileBreakdown& b) {
    std::vector<TSummaryLine> lines;
    // The parts count page 1's list pages as bookkeeping, the lines above as
    // free pages, so the two "free pages" figures differ.
    lines.push_back(HeadingLine("Состав файла"));
    for (const TBreakdownPart& p : b.Parts) lines.push_back(ShareLine(p.Name, p.Bytes, b.FileBytes));
    lines.push_back(ShareLine("Итого", b.Sum(), b.FileBytes, TSummaryRole::Total));
    // The same pages once more, split by owner: a section of its own, so
    // that nobody adds it to the parts above.
    lines.push_back(HeadingLine("На диске"));
    lines.push_back(ShareLine("Таблицы конфигурации", b.ConfigurationDiskBytes, b.FileBytes));
    lines.push_back(ShareLine("Таблицы платформы", b.PlatformDiskBytes, b.FileBytes));
    for (const std::string& note : b.Notes) lines.push_back({"Замечание", std::nullopt, "", note});
    return lines;
}

std::vector<TSummaryLine> FileSummary(const TSpaceReport* report, const TFileBreakdown* b) {
    std::vector<TSummaryLine> lines;
    if (report) lines = SpaceSummary(*report);
    if (!b) return lines;
    if (!report) lines.push_back({"Размер файла", b->FileBytes, "байт", ""});
    for (TSummaryLine& line : BreakdownSummary(*b)) lines.push_back(std::move(line));
    return lines;
}

} // namespace morvane
