#pragma once
// Documents and catalogs: objects with tabular sections.
//
// In the object's file, a child of R/0 that begins with the kind's tabular
// GUID lists the sections: {GUID,n,{section},{section},...}; every nested
// group T/k is one section, however many there are (n only reserves room).
// In a section, field 2 of T/k/0/0/0/0 is its name and field 2 of
// T/k/0/0/0/0/0 its GUID.
#include <memory>

#include "parser/BraceView.h"
#include "meta/MetaObject.h"

namespace morvane {

class TMetaTabularSection : public TMetaObject {
public:
    // From a section node that the caller's tree owns; nothing is kept of it.
    explicit TMetaTabularSection(const TBraceNode& node);
    static std::unique_ptr<TMetaTabularSection> CreateFromNode(const TBraceNode& node) {
        return std::make_unique<TMetaTabularSection>(node);
    }
    std::string_view GetCollectionName() const override { return "ТабличныеЧасти"; }
};
using TMetaTabularSectionList = TMetaList<TMetaTabularSection>;

class TMetaTableOwner : public TMetaKindObject {
public:
    // After the name: the last child of R/0 that begins with tablesGuid
    // gives the sections; without one there is no list.
    TMetaTableOwner(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file,
                    std::string_view tablesGuid);
    // Own lines, then per section: Names  section=ТабличныеЧасти.<section>,
    // Owners section=<collection>.<owner name>.
    void RegisterNames(THashedStringList& names, THashedStringList& owners) const override;

    std::unique_ptr<TMetaTabularSectionList> TabularSections; // may be absent
};

class TMetaDoc : public TMetaTableOwner {
public:
    TMetaDoc(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file)
        : TMetaTableOwner(kind, fileName, file, metaguid::DocTables) {}
};

class TMetaRef : public TMetaTableOwner {
public:
    TMetaRef(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file)
        : TMetaTableOwner(kind, fileName, file, metaguid::RefTables) {}
};

using TMetaDocList = TMetaList<TMetaDoc>;
using TMetaRefList = TMetaList<TMetaRef>;

} // namespace morvane
