#include "ui/collation/TextCollation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace morvane {

namespace {
// Keys by content: some texts a sort compares are made for the comparison
// (a cell's text) and gone after it, so an address may name another text
// the next time.
struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
} // namespace

TTextCompare LocaleTextCompare() {
    auto collator = std::make_shared<QCollator>(QLocale());
    collator->setCaseSensitivity(Qt::CaseSensitive);
    collator->setNumericMode(false);
    collator->setIgnorePunctuation(false);
    // A sort compares every text many times: each text's collation key is
    // made once.
    auto keys = std::make_shared<std::unordered_map<std::string, QCollatorSortKey, TTextHash, std::equal_to<>>>();
    auto keyOf = [collator, keys](std::string_view s) -> const QCollatorSortKey& {
        auto it = keys->find(s);
        if (it == keys->end())
            it = keys->emplace(std::string(s), collator->sortKey(QString::fromUtf8(s.data(), qsizetype(s.size()))))
                     .first;
        return it->second;
    };
    return [keyOf](std::string_view a, std::string_view b) {
        const int c = keyOf(a).compare(keyOf(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
}

} // namespace morvane
