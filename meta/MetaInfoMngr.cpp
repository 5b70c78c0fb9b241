#include "MetaInfoMngr.h"

#include "MetaFile.h"
#include "MetaKindList.h"

namespace morvane {

TMetaInfoMngr::TMetaInfoMngr(std::string_view rootText, IConfigFileSource& source) {
    TMetaStringTree tree;
    tree.Parse(rootText);
    const TZelkTreeNode& top = NodeAt(TreeRoot(tree), {0});

    for (const TMetaKindInfo& kind : MetaKinds()) {
        auto& list = lists_[static_cast<std::size_t>(kind.Kind)];
        list = CreateFromRoot(kind, tree, source);
        for (std::size_t i = 0; i < list->Count(); ++i) list->Items(i).RegisterNames(names_, owners_);
    }

    // The configuration object: field 2 of G/0/0/0/0/0 in its group.
    if (const TZelkTreeNode* group = FindChildByGuid(top, metaguid::ConfigGroup))
        configGuid_ = NodeField(NodeAt(*group, {0, 0, 0, 0, 0}), 2);
    if (!configGuid_.empty()) {
        names_.Add(configGuid_, "Конфигурация.МодульВнешнегоСоединения");
        owners_.Add(configGuid_, "Конфигурация");
    }
    names_.Sort();
    owners_.Sort();
}

std::string TMetaInfoMngr::GetOwnerPath(std::string_view guid) const { return owners_.Value(guid); }

std::string TMetaInfoMngr::GetLocalName(std::string_view guid) const {
    const auto name = names_.Find(guid);
    if (!name || name->empty()) return std::string(guid);
    return std::string(*name);
}

std::vector<std::pair<std::string_view, std::size_t>> TMetaInfoMngr::KindCounts() const {
    std::vector<std::pair<std::string_view, std::size_t>> out;
    out.reserve(kMetaKindCount);
    for (const TMetaKindInfo& kind : MetaKinds()) out.emplace_back(kind.Key, List(kind.Kind).Count());
    return out;
}

} // namespace morvane
