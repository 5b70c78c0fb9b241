#include "MetaKindList.h"

#include "MetaFile.h"

namespace morvane {

std::unique_ptr<TMetaObject> CreateFromFile(const TMetaKindInfo& kind, std::string_view fileName,
                                            IConfigFileSource& source) {
    const auto file = ReadObjectFile(source, fileName);
    return kind.MakeObject(kind, fileName, *file, source);
}

std::unique_ptr<TMetaObjectList> CreateFromRoot(const TMetaKindInfo& kind, const TMetaStringTree& root,
                                                IConfigFileSource& source) {
    std::unique_ptr<TMetaObjectList> list = kind.MakeList();
    const TZelkTreeNode* group = FindChildByGuid(NodeAt(TreeRoot(root), {0}), kind.GroupGuid);
    if (!group) return list;
    const TZelkTreeNode& sections = kind.MainGroup ? NodeAt(*group, {0, 0}) : NodeAt(*group, {0});
    const TZelkTreeNode* section = FindChildByGuid(sections, kind.SectionGuid);
    if (!section) return list;
    const std::vector<std::string> files = ListedFiles(*section);
    list->Reserve(files.size());
    for (const std::string& name : files) list->Add(CreateFromFile(kind, name, source));
    return list;
}

} // namespace morvane
