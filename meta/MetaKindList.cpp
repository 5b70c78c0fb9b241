#include "meta/MetaKindList.h"

#include "meta/AttributeNames.h"
#include "meta/HashedStringList.h"
#include "storage/ConfigFileSource.h"
#include "meta/MetaError.h"
#include "meta/MetaFile.h"
#include "meta/ParsedConfigFile.h"

namespace morvane {

std::unique_ptr<TMetaObject> CreateFromFile(const TMetaKindInfo& kind, std::string_view fileName,
                                            IConfigFileSource& source, const TAttributeCollector* attributes) {
    const TGuidSet* wanted =
        attributes && attributes->Wanted && !attributes->Wanted->Empty() ? attributes->Wanted : nullptr;
    TParsedConfigFile parsed;
    if (source.TakeParsed(fileName, parsed)) {
        if (parsed.Missing) throw EMetaError("Нет файла объекta конфигурации [" + std::string(fileName) + "]");
    }
    if (!parsed.Object && !parsed.File) {
        std::optional<std::vector<std::uint8_t>> bytes = source.ReadFile(fileName);
        if (!bytes) throw EMetaError("Нет файла объекта конфигурации [" + std::string(fileName) + "]");
        parsed.File = ObjectFileFromBytes(std::move(*bytes), fileName, wanted);
        parsed.Attributes = std::move(parsed.File->Attributes);
    }
    if (!parsed.Object) parsed.Object = kind.MakeObject(kind, fileName, *parsed.File, source);
    // A file handed over without the names (read ahead with nothing wanted).
    if (wanted && !parsed.Attributes && parsed.File)
        parsed.Attributes = AttributePairs(parsed.File->View().Bytes(), *wanted);
    if (wanted && attributes->Out && parsed.Attributes)
        for (auto& [guid, name] : *parsed.Attributes) attributes->Out->Add(guid, name);
    return std::move(parsed.Object);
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

std::vector<std::string> ObjectFilesInOrder(const TMetaStringTree& root, std::vector<const TMetaKindInfo*>* kinds) {
    std::vector<std::string> out;
    try {
        for (const TMetaKindInfo& kind : MetaKinds()) {
            const TTextTreeNode* section = KindSection(kind, root);
            if (!section) continue;
            for (std::string& name : ListedFiles(*section)) {
                out.push_back(std::move(name));
                if (kinds) kinds->push_back(&kind);
            }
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
