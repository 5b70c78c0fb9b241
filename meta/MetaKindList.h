#pragma once
// The one reader behind every kind's list: finds the kind's section in the
// configuration's main file and builds one object per file it names.
#include <memory>

#include "MetaKinds.h"
#include "MetaObject.h"

namespace morvane {

// A missing group, an empty section list or a missing section give an empty
// list. Only the first group with the kind's GUID is looked at. Anything else
// that is wrong throws, and the objects built so far are released.
std::unique_ptr<TMetaObjectList> CreateFromRoot(const TMetaKindInfo& kind, const TMetaStringTree& root,
                                                IConfigFileSource& source);

} // namespace morvane
