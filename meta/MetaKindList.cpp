/*
 * Goes from the main file's tree to finished objects: KindSection finds the node that lists a
 * kind's files, and CreateFromRoot builds an object from each of them in listed order.
 * ObjectFilesInOrder takes the same route without opening a file, so its names match the order of
 * the later reads.
 */
#include "MetaKindList.h"

#include "AttributeNames.h"
#include "HashedStringList.h"
#include "MetaFile.h"

namespace morvane {

std::unique_ptr<TMetaObject> CreateFromFile(const TMetaKindInfo& kind, std::string_view fileName,
                                            IConfigFileSource& source, const TAttributeCollector* attributes) {
    std::optional<TAttributePairs> gathered;
    const auto file = ReadObjectFile(source, fileName, attributes ? &gathered : nullptr);
    // Built before names are collected, so a constructor that throws adds none from this file.
    auto object = kind.MakeObject(kind, fileName, *file, source);
    // Pairs gathered along with a ready-parsed tree are used as they are; otherwise the tree is
    // walked here.
    if (attributes && gathered) {
        if (attributes->Out)
            for (auto& [guid, name] : *gathered) attributes->Out->Add(guid, name);
    } else if (attributes) {
        CollectAttributeNames(*file, *attributes);
    }
    return object;
}

namespace {
// The section node of a kind, or none.
const TTextTreeNode* KindSection(const TMetaKindInfo& kind, const TMetaStringTree& root) {
    const TTextTreeNode* group = FindChildByGuid(NodeAt(TreeRoot(root), {0}), kind.GroupGuid);
    if (!group) return nullptr;
    // Sections of the main group sit one level deeper, at group/0/0 instead of group/0.
    const TTextTreeNode& sections = kind.MainGroup ? NodeAt(*group, {0, 0}) : NodeAt(*group, {0});
    return FindChildByGuid(sections, kind.SectionGuid);
}
} // namespace

std::vector<std::string> ObjectFilesInOrder(const TMetaStringTree& root) {
    std::vector<std::string> out;
    try {
        for (const TMetaKindInfo& kind : MetaKinds()) {
            const TTextTreeNode* section = KindSection(kind, root);
            if (!section) continue;
            // ListedFiles returns its whole list or throws, so a kind that fails adds nothing here
            // and the names before it are kept.
            for (std::string& name : ListedFiles(*section)) out.push_back(std::move(name));
        }
    } catch (const std::exception&) {
        // The catalogue meets the same failure when it gets there.
    }
    return out;
}

std::unique_ptr<TMetaObjectList> CreateFromRoot(const TMetaKindInfo& kind, const TMetaStringTree& root,
                                                IConfigFileSource& source, const TAttributeCollector* attributes) {
    std::unique_ptr<TMetaObjectList> list = kind.MakeList();
    const TTextTreeNode* section = KindSection(kind, root);
    if (!section) return list;
    const std::vector<std::string> files = ListedFiles(*section);
    list->Reserve(files.size());
    for (const std::string& name : files) list->Add(CreateFromFile(kind, name, source, attributes));
    return list;
}

} // namespace morvane
