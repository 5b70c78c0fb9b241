#pragma once
// Calculation registers and their recalculations. Where a register's file
// lists its recalculations is not known (none of the configurations at hand
// has a calculation register to learn it from), so the reader leaves the
// list empty. The list and its registration stay: a reader that finds them
// fills Recalculations and the recalculation tables get their names.
#include <string>
#include <vector>

#include "meta/MetaObject.h"

namespace morvane {

struct TMetaRecalculation {
    std::string Guid;
    std::string Name;
};

class TMetaCalcRegistry : public TMetaKindObject {
public:
    TMetaCalcRegistry(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file)
        : TMetaKindObject(kind, fileName, file) {}
    // Own lines, then per recalculation: Names r=<register>.Перерасчеты.<r>,
    // Owners r=РегистрыРасчета.
    void RegisterNames(THashedStringList& names, THashedStringList& owners) const override;

    std::vector<TMetaRecalculation> Recalculations;
};
using TMetaCalcRegList = TMetaList<TMetaCalcRegistry>;

} // namespace morvane
