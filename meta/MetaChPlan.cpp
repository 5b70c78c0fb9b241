/*
 * Builds a chart from its own file, then follows two GUID-marked lists in it to further files,
 * each opened through the source for its name.
 */
#include "meta/MetaChPlan.h"

#include "meta/MetaFile.h"

namespace morvane {

namespace {

template <class T>
std::optional<std::vector<T>> ReadPieces(const TConfigFile& file, std::string_view guid, IConfigFileSource& source) {
    const std::optional<TBraceNode> node = FindChildByGuid(NodeAt(TreeRoot(file), {0}), guid);
    // No list node gives nullopt, while a node that lists zero files gives an empty vector, so the
    // two cases stay distinct.
    if (!node) return std::nullopt;
    std::vector<T> out;
    for (const std::string& name : ListedFiles(*node)) {
        const auto tree = ReadObjectFile(source, name);
        out.push_back({GuidFromFileName(name), NodeField(NodeAt(TreeRoot(*tree), {0, 0, 0}), 2)});
    }
    return out;
}

} // namespace

TMetaChPlan::TMetaChPlan(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file,
                         IConfigFileSource& source)
    : TMetaKindObject(kind, fileName, file), Forms(ReadPieces<TMetaForm>(file, metaguid::ChPlanForms, source)),
      Templates(ReadPieces<TMetaMoxel>(file, metaguid::ChPlanTemplates, source)) {}

} // namespace morvane
