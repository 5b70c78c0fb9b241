#include <algorithm>
#include "analysis/space/FileBreakdown.h"
#include "analysis/FormatNumber.h"
#include "render/space/SpaceText.h"

namespace morvane {

// The parts, their total and the on-disk split, each line "bytes  share  name"
// with the figures right-aligned in one column.
std::string BreakdownText(const TFileBreakdown& b, bool separate) {
    struct TLine {
        std::string Bytes, Share, Name;
    };
    std::vector<TLine> parts, disk;
    auto make = [&](uint64_t bytes, const std::string& name) {
        return TLine{FormatNumber(bytes, separate), FormatShare(bytes, b.FileBytes), name};
    };
    for (const auto& p : b.Parts) parts.push_back(make(p.Bytes, p.Name));
    const TLine total = make(b.Sum(), "Итого");
    disk.push_back(make(b.ConfigurationDiskBytes, "таблицы конфигурации"));
    disk.push_back(make(b.PlatformDiskBytes, "таблицы платформы"));

    std::size_t width = total.Bytes.size();
    for (const auto* list : {&parts, &disk})
        for (const TLine& l : *list) width = std::max(width, l.Bytes.size());
    // "100,0 %" is the widest share; the thousands space is one byte, the rest ASCII.
    auto text = [&](const TLine& l) {
        return "  " + std::string(width - l.Bytes.size(), ' ') + l.Bytes + "  " +
               std::string(l.Share.size() < 7 ? 7 - l.Share.size() : 0, ' ') + l.Share + "  " + l.Name + "\n";
    };
    std::string out = "Состав файла:\n";
    for (const TLine& l : parts) out += text(l);
    out += "  " + std::string(width + 2 + 7, '-') + "\n";
    out += text(total);
    out += "На диске:\n";
    for (const TLine& l : disk) out += text(l);
    for (const auto& n : b.Notes) out += n + "\n";
    return out;
}

} // namespace morvane
