#include "lowlevel/FreePages.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "lowlevel/Bracketed.h"
#include "lowlevel/Bytes.h"

namespace morvane {

namespace {
constexpr uint64_t kMaxNamed = 10;
} // namespace

TFreePages ReadFreePages(const TDBFile& file) {
    TFreePages out;
    const uint32_t P = file.PageSize;
    std::vector<uint8_t> page(P);
    if (file.ReadAt(file.PageOffset(1), page) != P) {
        out.Problems.push_back("Не удалось прочитать страницу свободных страниц");
        return out;
    }
    const bool v838 = file.Layout == TDBLayout::V838;
    const bool signatureOk = v838 ? (page[0] == 0x1C && page[1] == 0xFF) : std::memcmp(page.data(), "1CDBOBV8", 8) == 0;
    if (!signatureOk) {
        out.Problems.push_back("Неверная сигнатура страницы свободных страниц");
        return out;
    }
    out.Count = Le32(&page[v838 ? 4 : 8]);
    const std::size_t listAt = v838 ? 12 : 24;
    const uint32_t perPage = P / 4;
    const uint32_t pageCount = file.PageCount;

    // A damaged count or list could name thousands of bad entries; the first
    // few of each kind say enough, then one line gives the rest's number.
    uint64_t invalid = 0, repeated = 0;
    std::unordered_set<uint32_t> seen;
    auto firstTime = [&](uint32_t p) {
        if (seen.insert(p).second) return true;
        if (++repeated <= kMaxNamed) out.Problems.push_back("Свободная страница " + Bracketed(p) + " указана дважды");
        return false;
    };

    uint32_t remaining = out.Count;
    std::vector<uint8_t> entries;
    // One list page: itself, then its share of the F valid entries; the rest
    // of the page is stale and never read. False when it cannot be used.
    auto readListPage = [&](uint32_t q) {
        if (q >= pageCount) {
            out.Problems.push_back("Страница списка свободных страниц " + Bracketed(q) + " за пределами файла");
            return false;
        }
        if (!firstTime(q)) return false;
        out.ListPages.push_back(q);
        const uint32_t take = std::min(remaining, perPage);
        remaining -= take;
        entries.resize(std::size_t(take) * 4);
        if (file.ReadAt(file.PageOffset(q), entries) != entries.size()) {
            out.Problems.push_back("Не удалось прочитать страницу списка свободных страниц " + Bracketed(q));
            return false;
        }
        for (uint32_t k = 0; k < take; ++k) {
            const uint32_t p = Le32(&entries[std::size_t(k) * 4]);
            if (p == 0 || p >= pageCount) {
                if (++invalid <= kMaxNamed)
                    out.Problems.push_back("Неверный номер свободной страницы " + Bracketed(p) +
                                           " на странице списка " + Bracketed(q));
                continue;
            }
            if (firstTime(p)) out.FreePages.push_back(p);
        }
        return true;
    };
    // A list page that cannot be used ends the reading: the entries of the
    // pages after it would be counted against the wrong share of F.
    bool stopped = false;
    for (std::size_t at = listAt; at + 4 <= P && !stopped; at += 4) {
        const uint32_t q = Le32(&page[at]);
        if (q == 0) break;
        stopped = !readListPage(q);
    }
    if (invalid > kMaxNamed)
        out.Problems.push_back("Ещё неверных номеров свободных страниц: " + std::to_string(invalid - kMaxNamed));
    if (repeated > kMaxNamed)
        out.Problems.push_back("Ещё свободных страниц, указанных дважды: " + std::to_string(repeated - kMaxNamed));
    if (remaining != 0 && !stopped)
        out.Problems.push_back("Число свободных страниц " + Bracketed(out.Count) +
                               " больше, чем вмещают страницы списка " + Bracketed(out.ListPages.size()));
    return out;
}

} // namespace morvane
