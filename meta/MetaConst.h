#pragma once
// Constants. The platform writes a constant's name one level deeper than the
// other kinds: field 2 of R/0/0/0/0 when that node has at least three fields,
// otherwise field 2 of R/0/0/0/0/0.
#include "meta/MetaObject.h"

namespace morvane {

class TMetaConst : public TMetaKindObject {
public:
    TMetaConst(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file);
};
using TMetaConstList = TMetaList<TMetaConst>;

} // namespace morvane
