/*
 * Turns the page counts of a finished space report into a fixed list of named byte totals. One
 * pass over the owners sorts their pages into running sums, then the pages without an owner, those
 * past the header's count and the partial last page are added. The sums are built from page counts
 * and not from the file size, so comparing Sum() with FileBytes is a real check.
 */
#include "analysis/space/FileBreakdown.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace morvane {

namespace {
// The parts in report order: id, then the label shown for it.
constexpr std::pair<std::string_view, std::string_view> kParts[] = {
    {"config_content", "Таблицы конфигурации: данные, индексы, блобы"},
    {"platform_content", "Таблицы платформы: данные, индексы, блобы"},
    {"object_headers", "Заголовки и таблицы размещения объектов таблиц"},
    {"descriptions", "Описания таблиц"},
    {"page_tails", "Незанятые концы последних страниц объектов"},
    {"root", "Корневой объект"},
    {"file_header", "Заголовок файла и учёт свободных страниц"},
    {"free_pages", "Свободные страницы"},
    {"unclaimed", "Страницы без владельца"},
    {"past_page_count", "Страницы сверх числа страниц в заголовке"},
    {"partial_page", "Неполная страница в конце файла"},
};
} // namespace

// Matches the label byte for byte, so rewording a label in kParts makes older reports that carry
// the former text lose their id.
std::string_view BreakdownPartId(std::string_view label) {
    for (const auto& [id, text] : kParts)
        if (text == label) return id;
    return {};
}

uint64_t TFileBreakdown::Sum() const {
    uint64_t sum = 0;
    for (const auto& p : Parts) sum += p.Bytes;
    return sum;
}

TFileBreakdown MakeBreakdown(const TSpaceReport& s, const std::function<bool(std::size_t)>& isPlatform) {
    const uint64_t P = s.PageSize;
    uint64_t configContent = 0, platformContent = 0, bookkeeping = 0, descriptions = 0, tails = 0;
    uint64_t root = 0, fixed = 0, free = 0;
    TFileBreakdown b;
    b.FileBytes = s.FileBytes;
    for (const TOwnerPages& o : s.Owners) {
        const uint64_t bytes = o.Pages() * P;
        switch (o.Owner.Kind) {
        case TOwnerKind::FileHeader:
        case TOwnerKind::FreeObject:
        case TOwnerKind::FreeList: fixed += bytes; break;
        case TOwnerKind::FreePages: free += bytes; break;
        case TOwnerKind::Root: root += bytes; break;
        case TOwnerKind::Table: {
            // The index is tested before the cast, as a negative one would become a huge
            // std::size_t. With no isPlatform given, every table counts as configuration.
            const bool platform = isPlatform && o.Owner.Table >= 0 && isPlatform(std::size_t(o.Owner.Table));
            (platform ? b.PlatformDiskBytes : b.ConfigurationDiskBytes) += bytes;
            bookkeeping += o.Bookkeeping * P;
            const uint64_t room = o.Content * P;
            // Descriptions are counted by whole pages, so their unused ends do not go into the
            // tails.
            if (o.Owner.Object == TObjectKind::Description) {
                descriptions += room;
                break;
            }
            // The object's bytes as far as its pages hold them; the rest of
            // its last page is unused.
            const uint64_t held = std::min(o.Owner.Length, room);
            (platform ? platformContent : configContent) += held;
            tails += room - held;
            break;
        }
        }
    }
    const uint64_t unclaimed = s.Unclaimed() * P;
    const uint64_t beyond = s.WholePages > s.AccountedPages ? (s.WholePages - s.AccountedPages) * P : 0;
    const uint64_t bytes[] = {configContent, platformContent, bookkeeping, descriptions, tails, root, fixed,
                              free,          unclaimed,       beyond,      s.TailBytes};
    // Catches a missing or extra sum, but not a wrong order: the sums must follow the rows of
    // kParts, as they are paired by index.
    static_assert(std::size(bytes) == std::size(kParts));
    b.Parts.reserve(std::size(kParts));
    for (std::size_t i = 0; i < std::size(kParts); ++i)
        b.Parts.push_back({std::string(kParts[i].second), bytes[i], std::string(kParts[i].first)});
    if (s.PageCount > s.WholePages) {
        b.MissingPages = s.PageCount - s.WholePages;
        b.Notes.push_back("Файл короче, чем указано в заголовке: не хватает страниц: " +
                          std::to_string(b.MissingPages));
    }
    if (s.DoubleClaimed() != 0)
        b.Notes.push_back("Страницы, занятые дважды, учтены один раз, у первого владельца: " +
                          std::to_string(s.DoubleClaimed()));
    return b;
}

} // namespace morvane
