#pragma once
// The catalogue of one configuration: built from the main file's text and the
// source of the objects' files, it reads every kind, registers each object's
// names, and then answers, for a GUID, its owner path and its local name (the
// display name is owner path "." local name). Construction either succeeds
// whole or throws; the source is used only while the constructor runs.
#include <array>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "meta/AttributeNames.h"
#include "meta/HashedStringList.h"
#include "meta/MetaCalcRegistry.h"
#include "meta/MetaChPlan.h"
#include "meta/MetaConst.h"
#include "meta/MetaKinds.h"
#include "meta/MetaObject.h"
#include "meta/MetaTabular.h"

namespace morvane {

class IConfigFileSource;

class TMetaInfoMngr {
public:
    // rootText: the main file already decoded (ConfigTextFromUtf8). The
    // names of the parts whose GUIDs are wanted (the fields the database's
    // list of names numbers) are kept for GetAttributeName. With threads
    // above 1 the object files are read and parsed ahead on that many worker
    // threads. A stop request ends the construction with EAnalysisCancelled:
    // looked at before each object file, on every thread.
    TMetaInfoMngr(std::string_view rootText, IConfigFileSource& source, const TGuidSet* wantedAttributes = nullptr,
                  unsigned threads = 1, const std::stop_token& stop = {});
    TMetaInfoMngr(const TMetaInfoMngr&) = delete;
    TMetaInfoMngr& operator=(const TMetaInfoMngr&) = delete;

    // Value of the GUID's Owners line; empty when there is none.
    std::string GetOwnerPath(std::string_view guid) const;
    // Value of the GUID's Names line; the GUID itself, as passed, when there
    // is none or it is empty.
    std::string GetLocalName(std::string_view guid) const;

    // Name of an attribute (or any named part) an object's file defines, by
    // its GUID; empty when no file defines it.
    std::string GetAttributeName(std::string_view guid) const;

    // The configuration object's GUID as the main file writes it; empty when
    // the file has no configuration group.
    const std::string& ConfigGuid() const { return configGuid_; }

    const THashedStringList& Names() const { return names_; }
    const THashedStringList& Owners() const { return owners_; }

    const TMetaObjectList& List(TMetaKind kind) const { return *lists_[static_cast<std::size_t>(kind)]; }
    const TMetaDocList& Documents() const { return Typed<TMetaDocList>(TMetaKind::Documents); }
    const TMetaRefList& Catalogs() const { return Typed<TMetaRefList>(TMetaKind::Catalogs); }
    const TMetaCalcRegList& CalcRegisters() const { return Typed<TMetaCalcRegList>(TMetaKind::CalcRegs); }
    const TMetaChPlanList& ChPlans() const { return Typed<TMetaChPlanList>(TMetaKind::ChPlans); }
    const TMetaConstList& Constants() const { return Typed<TMetaConstList>(TMetaKind::Constants); }

    // Objects per kind under the English kind keys, in the catalogue's order.
    std::vector<std::pair<std::string_view, std::size_t>> KindCounts() const;
    // Registered GUIDs: objects, their sub-objects and the configuration.
    std::size_t RegisteredCount() const { return names_.Count(); }

private:
    template <class L>
    const L& Typed(TMetaKind kind) const {
        return static_cast<const L&>(List(kind));
    }

    THashedStringList names_{THashedStringList::TDuplicates::LastSorted};
    THashedStringList owners_{THashedStringList::TDuplicates::LastSorted};
    THashedStringList attributes_{THashedStringList::TDuplicates::LastAdded};
    std::array<std::unique_ptr<TMetaObjectList>, kMetaKindCount> lists_;
    std::string configGuid_;
};

} // namespace morvane
