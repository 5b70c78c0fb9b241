/*
 * Sorts every owner's pages into the named parts of a file and adds the pages outside any owner,
 * giving rows whose sum can be set against the file's size. Table pages are counted in two
 * independent ways: by content, bookkeeping and unused ends for the parts, and by whole pages for
 * the on-disk split between configuration and platform.
 */
#include "FileBreakdown.h"

#include <algorithm>

namespace morvane {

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
            // Without a predicate, or with a negative table index, the pages count as the
            // configuration's.
            const bool platform = isPlatform && o.Owner.Table >= 0 && isPlatform(std::size_t(o.Owner.Table));
            (platform ? b.PlatformDiskBytes : b.ConfigurationDiskBytes) += bytes;
            bookkeeping += o.Bookkeeping * P;
            const uint64_t room = o.Content * P;
            if (o.Owner.Object == TObjectKind::Description) {
                // Descriptions take their whole content pages, so their unused ends are not added
                // to the tails.
                descriptions += room;
                break;
            }
            // The object's bytes as far as its pages hold them; the rest of
            // its last page is unused.
            const uint64_t held = std::min(o.Owner.Length, room);
            (platform ? platformContent : configContent) += held;
            // With 4096-byte pages, 3 content pages and a length of 10000, room is 12288, held
            // 10000 and the tail 2288. The min above keeps this unsigned subtraction from wrapping
            // when the length exceeds the room.
            tails += room - held;
            break;
        }
        }
    }
    const uint64_t unclaimed = s.Unclaimed() * P;
    // The comparison guards the unsigned subtraction: a file with fewer whole pages than accounted
    // ones gives 0.
    const uint64_t beyond = s.WholePages > s.AccountedPages ? (s.WholePages - s.AccountedPages) * P : 0;
    b.Parts = {
        {"Таблицы конфигурации: данные, индексы, блобы", configContent},
        {"Таблицы платформы: данные, индексы, блобы", platformContent},
        {"Заголовки и таблицы размещения объектов таблиц", bookkeeping},
        {"Описания таблиц", descriptions},
        {"Незанятые концы последних страниц объектов", tails},
        {"Корневой объект", root},
        {"Заголовок файла и учёт свободных страниц", fixed},
        {"Свободные страницы", free},
        {"Страницы без владельца", unclaimed},
        {"Страницы сверх числа страниц в заголовке", beyond},
        {"Неполная страница в конце файла", s.TailBytes},
    };
    // Missing pages have no bytes in the file, so they go into a note and not into the parts.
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
