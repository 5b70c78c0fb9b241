#pragma once
// Charts of characteristic types, with their forms and templates.
//
// After the name, the first child of R/0 that begins with the forms GUID
// lists form files {GUID,n,file1,...}, and the first that begins with the
// templates GUID lists template files the same way. In a form's or a
// template's own file the name is field 2 of R/0/0/0. Forms and templates are
// read (a missing file fails the chart) but not registered, and the chart's
// tabular sections are not read.
#include <optional>
#include <string>
#include <vector>

#include "meta/MetaObject.h"

namespace morvane {

struct TMetaForm {
    std::string Guid;
    std::string Name;
};
struct TMetaMoxel {
    std::string Guid;
    std::string Name;
};
using TMetaFormList = std::vector<TMetaForm>;
using TMetaMoxelList = std::vector<TMetaMoxel>;

class TMetaChPlan : public TMetaKindObject {
public:
    TMetaChPlan(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file,
                IConfigFileSource& source);

    std::optional<TMetaFormList> Forms;      // absent without a forms node
    std::optional<TMetaMoxelList> Templates; // absent without a templates node
};
using TMetaChPlanList = TMetaList<TMetaChPlan>;

} // namespace morvane
