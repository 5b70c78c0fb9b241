#include "meta/MetaTabular.h"

#include "meta/HashedStringList.h"
#include "meta/MetaFile.h"

namespace morvane {

namespace {

std::unique_ptr<TMetaTabularSectionList> ReadSections(const TBraceNode& node) {
    auto list = std::make_unique<TMetaTabularSectionList>();
    const std::vector<std::string> fields = SplitValueList(node.Text());
    // The count is checked but not trusted: every nested group is a section.
    if (fields.size() > 1) ParseCount(fields[1], "табличные части");
    const std::vector<TBraceNode> children = node.Children();
    list->Reserve(children.size());
    for (const TBraceNode& child : children) list->Add(TMetaTabularSection::CreateFromNode(child));
    return list;
}

} // namespace

TMetaTabularSection::TMetaTabularSection(const TBraceNode& node)
    : TMetaObject(GuidFromFileName(NodeField(NodeAt(node, {0, 0, 0, 0, 0}), 2)),
                  NodeField(NodeAt(node, {0, 0, 0, 0}), 2)) {}

TMetaTableOwner::TMetaTableOwner(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file,
                                 std::string_view tablesGuid)
    : TMetaKindObject(kind, fileName, file) {
    std::string prefix; // one room for every child's first 36 bytes
    for (const TBraceNode& child : NodeAt(TreeRoot(file), {0}).Children())
        if (BeginsWithGuid(child.TextPrefixIn(36, prefix), tablesGuid)) TabularSections = ReadSections(child);
}

void TMetaTableOwner::RegisterNames(THashedStringList& names, THashedStringList& owners) const {
    TMetaKindObject::RegisterNames(names, owners);
    if (!TabularSections) return;
    const std::string ownerPath = GetFullName();
    for (std::size_t i = 0; i < TabularSections->Count(); ++i) {
        const TMetaTabularSection& t = TabularSections->Items(i);
        // For section Строки297 of catalog Объект297 the two values are ТабличныеЧасти.Строки297
        // and Справочники.Объект297.
        names.Add(t.Guid, std::string(t.GetCollectionName()) + "." + t.Name);
        owners.Add(t.Guid, ownerPath);
    }
}

} // namespace morvane
