/*
 * Finds a constant's name at one of two depths in its file and passes the base class a finished
 * GUID and name instead of the file.
 */
#include "meta/MetaConst.h"

#include "meta/MetaFile.h"

namespace morvane {

namespace {

std::string ConstName(const TConfigFile& file) {
    const TBraceNode node = NodeAt(TreeRoot(file), {0, 0, 0, 0});
    std::vector<std::string> fields = SplitValueList(node.Text());
    if (fields.size() >= 3) return std::move(fields[2]);
    return NodeField(node.Child(0), 2);
}

} // namespace

TMetaConst::TMetaConst(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file)
    : TMetaKindObject(kind, GuidFromFileName(fileName), ConstName(file)) {}

} // namespace morvane
