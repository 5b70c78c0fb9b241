#include "analysis/RowKind.h"

namespace morvane {

namespace {
// "Справочники (общая таблица: ...)", "Справочники.Товары", "Справочники
// (нет в схеме данных)": the word before the first "." or " (".
std::string CollectionWord(std::string_view text) {
    const std::size_t end = std::min(text.find('.'), text.find(" ("));
    return std::string(text.substr(0, end));
}
} // namespace

std::string KindOfRow(const TRowRecord& row) {
    if (!row.ObjectName.empty()) return KindOfObject(row.ObjectName);
    const TTableNaming& n = row.Naming;
    if (!n.Owner.empty()) {
        std::string word = CollectionWord(n.Owner);
        if (!word.empty()) return word;
    }
    if (!n.Unknown) return std::string(kPlatformKind);
    // Missing from the data schema: its prefix may still tell the kind.
    std::string word = CollectionWord(n.Purpose);
    return word.empty() ? std::string(kUnnamedKind) : word;
}

} // namespace morvane
