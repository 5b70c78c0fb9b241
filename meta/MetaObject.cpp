#include "meta/MetaObject.h"

#include "meta/HashedStringList.h"
#include "meta/MetaFile.h"

namespace morvane {

std::string TMetaObject::GetFullName() const {
    std::string out(GetCollectionName());
    out.append(".").append(Name);
    return out;
}

void TMetaObject::RegisterNames(THashedStringList& names, THashedStringList& owners) const {
    names.Add(Guid, Name);
    owners.Add(Guid, GetCollectionName());
}

TMetaKindObject::TMetaKindObject(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file)
    : TMetaObject(GuidFromFileName(fileName), NodeField(FileNode(file, kind.NamePath), 2)), kind_(&kind) {}

} // namespace morvane
