// The whole analysis run on a database image held in memory: header, root,
// tables with their figures and the deleted-record scan, configuration,
// DBNames and the row tree; then what the views make of the result.
#include <memory>

#include "analysis/Analysis.h"
#include "lowlevel/ByteSource.h"
#include "render/ExportView.h"
#include "analysis/space/FileBreakdown.h"
#include "fuzz/FuzzTargets.h"
#include "render/HtmlExport.h"
#include "render/JsonReport.h"
#include "fuzz/Oracle.h"
#include "render/RtfExport.h"
#include "render/TextExport.h"
#include "render/TextTable.h"

namespace morvane::fuzz {

void FuzzAnalysis(std::span<const uint8_t> data) {
    TAnalysis analysis;
    try {
        if (!analysis.LoadDatabase(std::make_shared<TMemorySource>(data), "fuzz.1CD", true)) return;
    } catch (const std::exception& e) {
        CheckError(e);
        return;
    }
    const T1CDManager* manager = analysis.Manager();
    if (!manager) Finding("no database manager after a successful run");
    for (std::size_t i = 0; i < manager->Tables().Count(); ++i) CheckMessage(manager->Tables()[i].Error);
    CheckMessage(analysis.Config().Error);
    // The file's parts add up to its size whatever the damage.
    const TFileBreakdown* parts = analysis.Breakdown();
    if (!parts || parts->Sum() != data.size()) Finding("file parts do not add up to the file size");

    // Names come from the file: the renderings must take any bytes.
    (void)RenderJsonReport(analysis);
    TViewOptions options;
    options.WithDisk = options.WithPurpose = true;
    const TExportView view = MakeExportView(analysis.Rows(), options);
    (void)RenderHtml(view);
    (void)RenderRtf(view);
    (void)RenderCsv(view, ";");
    (void)RenderTextTable(view);
}

} // namespace morvane::fuzz
