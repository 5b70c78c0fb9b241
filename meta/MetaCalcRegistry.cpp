/*
 * Extends the base registration with a name line and an owner line per recalculation, both keyed
 * by the recalculation's own GUID.
 */
#include "meta/MetaCalcRegistry.h"

#include "meta/HashedStringList.h"

namespace morvane {

void TMetaCalcRegistry::RegisterNames(THashedStringList& names, THashedStringList& owners) const {
    TMetaKindObject::RegisterNames(names, owners);
    for (const TMetaRecalculation& r : Recalculations) {
        names.Add(r.Guid, Name + ".Перерасчеты." + r.Name);
        owners.Add(r.Guid, GetCollectionName());
    }
}

} // namespace morvane
