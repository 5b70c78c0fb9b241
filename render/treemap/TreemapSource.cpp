/*
 * Reads from an analysis run which tables failed and how large its file is, allowing for a run
 * without a manager.
 */
#include "render/treemap/TreemapSource.h"

#include "analysis/Analysis.h"

namespace morvane {

TFailedTable FailedTablesOf(const TAnalysis& analysis) {
    const T1CDManager* manager = analysis.Manager();
    if (!manager) return {};
    // The function keeps the bare manager pointer, so the manager must outlive it; the negative
    // index is ruled out before the cast.
    return [manager](const TRowRecord& row) {
        const auto& tables = manager->Tables();
        return row.TableIndex >= 0 && static_cast<std::size_t>(row.TableIndex) < tables.Count() &&
               !tables[static_cast<std::size_t>(row.TableIndex)].Error.empty();
    };
}

uint64_t AnalysedFileSize(const TAnalysis& analysis) {
    const T1CDManager* manager = analysis.Manager();
    return manager ? manager->File().FileSize() : 0;
}

} // namespace morvane
