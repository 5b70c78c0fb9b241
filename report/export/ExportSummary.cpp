/*
 * Turns the free-space report and the file breakdown into the label, figure, unit and note lines
 * that follow the table. FileSummary puts the lines of SpaceSummary first and appends those of the
 * breakdown; either source may be null. Figures stay raw numbers in Value for the renderer to
 * format, while shares are already text in Note.
 */
#include "ExportSummary.h"

#include "SpaceText.h"

namespace morvane {

std::vector<TSummaryLine> SpaceSummary(const TSpaceReport& r) {
    std::vector<TSummaryLine> lines;
    const uint64_t inside = r.FreeInsideTables();
    lines.push_back({"Размер файла", r.FileBytes, "байт", ""});
    // The pages page 1's list names, as the file's parts count them; the
    // list's own pages apart.
    lines.push_back({"Свободных страниц", r.ListedFreePages(), "", ""});
    lines.push_back(
        {"Свободные страницы", r.ListedFreePageBytes(), "байт", FormatShare(r.ListedFreePageBytes(), r.FileBytes)});
    if (r.FreeListPages() != 0) lines.push_back({"Страницы списка свободных страниц", r.FreeListPages(), "", ""});
    lines.push_back({"Свободно внутри таблиц", inside, "байт", FormatShare(inside, r.FileBytes)});
    if (!r.UnclaimedPages.empty())
        lines.push_back({"Страницы без владельца", uint64_t(r.UnclaimedPages.size()), "",
                         FormatShare(r.UnclaimedBytes(), r.FileBytes)});
    if (!r.DoubleClaims.empty()) lines.push_back({"Страницы, занятые дважды", uint64_t(r.DoubleClaims.size()), "", ""});
    // A problem has no figure, so Value stays empty and the renderers show the text of Note in
    // place of number and unit.
    for (const std::string& problem : SpaceProblemLines(r)) lines.push_back({"Замечание", std::nullopt, "", problem});
    return lines;
}

std::vector<TSummaryLine> FileSummary(const TSpaceReport* report, const TFileBreakdown* b) {
    std::vector<TSummaryLine> lines;
    if (report) lines = SpaceSummary(*report);
    // With both pointers null the result is an empty list, and the HTML page then writes no
    // summary table.
    if (!b) return lines;
    // SpaceSummary already opens with the file size, so adding it here as well would print it
    // twice.
    if (!report) lines.push_back({"Размер файла", b->FileBytes, "байт", ""});
    // A heading line; the parts count page 1's list pages as bookkeeping.
    lines.push_back({"Состав файла", std::nullopt, "", ""});
    for (const TBreakdownPart& p : b->Parts)
        lines.push_back({p.Name, p.Bytes, "байт", FormatShare(p.Bytes, b->FileBytes)});
    lines.push_back({"На диске: таблицы конфигурации", b->ConfigurationDiskBytes, "байт",
                     FormatShare(b->ConfigurationDiskBytes, b->FileBytes)});
    lines.push_back(
        {"На диске: таблицы платформы", b->PlatformDiskBytes, "байт", FormatShare(b->PlatformDiskBytes, b->FileBytes)});
    for (const std::string& note : b->Notes) lines.push_back({"Замечание", std::nullopt, "", note});
    return lines;
}

} // namespace morvane
