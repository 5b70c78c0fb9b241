#include "FileBreakdown.h"
#include "FormatNumber.h"
#include "SpaceText.h"

namespace morvane {

std::string BreakdownText(const TFileBreakdown& b, bool separate) {
    std::size_t width = 0;
    std::vector<std::string> numbers;
    for (const auto& p : b.Parts) {
        numbers.push_back(FormatNumber(p.Bytes, separate));
        width = std::max(width, numbers.back().size());
    }
    std::string out = "Состав файла (" + FormatNumber(b.FileBytes, separate) + " байт):\n";
    for (std::size_t i = 0; i < b.Parts.size(); ++i) {
        const std::string share = FormatShare(b.Parts[i].Bytes, b.FileBytes);
        // "100,0 %" is the widest share; the space is one byte, the rest ASCII.
        out += "  " + std::string(width - numbers[i].size(), ' ') + numbers[i] + "  " +
               std::string(share.size() < 7 ? 7 - share.size() : 0, ' ') + share + "  " + b.Parts[i].Name + "\n";
    }
    out += "На диске: таблицы конфигурации " + FormatNumber(b.ConfigurationDiskBytes, separate) + " байт (" +
           FormatShare(b.ConfigurationDiskBytes, b.FileBytes) + "), таблицы платформы " +
           FormatNumber(b.PlatformDiskBytes, separate) + " байт (" + FormatShare(b.PlatformDiskBytes, b.FileBytes) +
           ")\n";
    for (const auto& n : b.Notes) out += n + "\n";
    return out;
}

} // namespace morvane
