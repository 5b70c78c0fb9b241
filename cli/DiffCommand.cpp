/*
 * Carries a comparison from reading the two inputs to handing over the rendered result. JSON is
 * rendered straight from the TDiff, while the other formats share one TDiffTable built with
 * options adapted to the format. Text results go through the write callback, which supplies the
 * exit status; xlsx writes its own file here and returns 0 or 1.
 */
#include "cli/DiffCommand.h"

#include <filesystem>
#include <iostream>

#include "compare/Diff.h"
#include "output/OutputFile.h"
#include "compare/DiffJson.h"
#include "compare/DiffRender.h"
#include "compare/DiffTable.h"
#include "compare/Sides.h"
#include "output/WorkbookFile.h"

namespace morvane::cli {

namespace {
// Compares what the paths lead to, so another spelling of an input's path is caught. A path that
// cannot be resolved, such as an output not created yet, gives false instead of throwing.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}
} // namespace

int RunDiff(const TOptions& o, unsigned threads, const std::function<int(const std::string&)>& write) {
    const bool toFile = !o.Output.empty() && o.Output != "-";
    // For xlsx both a missing -o and "-o -" select Diff.xlsx; settled first so that the check
    // below covers the default name too.
    const std::string out = !toFile && o.Format == "xlsx" ? "Diff.xlsx" : o.Output;
    // The output never replaces one of the inputs.
    if (!out.empty() && out != "-" && (SameFile(out, o.File) || SameFile(out, o.File2))) {
        std::cerr << "Файл вывода \"" << out << "\" совпадает с одним из сравниваемых файлов\n";
        return 1;
    }
    diff::TDiff d;
    try {
        auto [older, newer] = diff::ReadSides(o.File, o.File2, o.AnalyseDeleted, threads);
        // The dereference relies on the --sort callback having refused names that ParseSortKey
        // does not know.
        d = diff::Compare(std::move(older), std::move(newer), *diff::ParseSortKey(o.Sort));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (o.Format == "json") return write(diff::RenderDiffJson(d));
    diff::TDiffTableOptions to;
    to.Grouped = !o.Tables;
    to.Separate = o.Separate;
    to.ChangedOnly = o.ChangedOnly;
    to.Compact = o.Format == "text";
    // A spreadsheet reads "14 963 427" as text: plain signed digits there.
    if (o.Format == "csv") {
        to.Separate = false;
        to.PlusSign = false;
    }
    const diff::TDiffTable table = diff::MakeDiffTable(d, to);
    if (o.Format == "xlsx") {
        try {
            RefuseDatabase(out, o.File2);
            WriteWorkbookFile(out, o.File, [&](TWorkbook& book) { diff::WriteDiffXlsx(table, book); });
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (o.Format == "csv") return write(diff::RenderDiffCsv(table, ","));
    if (o.Format == "html") return write(diff::RenderDiffHtml(table));
    return write(diff::RenderDiffText(table));
}

} // namespace morvane::cli
