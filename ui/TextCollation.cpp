#include "TextCollation.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <memory>
#include <unordered_map>

namespace morvane {

namespace {
struct TTextKey {
    const char* data;
    std::size_t size;
    bool operator==(const TTextKey&) const = default;
};
struct TTextKeyHash {
    std::size_t operator()(const TTextKey& k) const { return std::hash<const void*>()(k.data) ^ k.size; }
};
} // namespace

TTextCompare LocaleTextCompare() {
    auto collator = std::make_shared<QCollator>(QLocale());
    collator->setCaseSensitivity(Qt::CaseSensitive);
    collator->setNumericMode(false);
    collator->setIgnorePunctuation(false);
    // A sort compares every text many times: each text's collation key is
    // made once. The texts are the rows' own strings, which stay in place
    // while one sort runs, so their address names them.
    auto keys = std::make_shared<std::unordered_map<TTextKey, QCollatorSortKey, TTextKeyHash>>();
    auto keyOf = [collator, keys](std::string_view s) -> const QCollatorSortKey& {
        const TTextKey k{s.data(), s.size()};
        auto it = keys->find(k);
        if (it == keys->end())
            it = keys->emplace(k, collator->sortKey(QString::fromUtf8(s.data(), qsizetype(s.size())))).first;
        return it->second;
    };
    return [keyOf](std::string_view a, std::string_view b) {
        const int c = keyOf(a).compare(keyOf(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
}

} // namespace morvane
