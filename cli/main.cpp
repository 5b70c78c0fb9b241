// morvane-cli: the analysis of a database file from the command line, with
// the same core calls as the desktop program.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "advice/AdviceReport.h"
#include "analysis/Analysis.h"
#include "cli/platform/Console.h"
#include "output/NarrowName.h"
#include "cli/Demo.h"
#include "cli/DiffCommand.h"
#include "render/fields/FieldJson.h"
#include "render/fields/FieldText.h"
#include "render/Json.h"
#include "render/JsonReport.h"
#include "MorvaneVersion.h"
#include "cli/Options.h"
#include "render/ExportSummary.h"
#include "lowlevel/OutOfMemory.h"
#include "output/OutputFile.h"
#include "render/ExportView.h"
#include "analysis/space/FileBreakdown.h"
#include "lowlevel/FreeAside.h"
#include "render/HtmlExport.h"
#include "render/RtfExport.h"
#include "render/space/SpaceText.h"
#include "render/TextExport.h"
#include "output/TerminalText.h"
#include "render/TextTable.h"
#include "lowlevel/Threads.h"
#include "render/treemap/TreemapSource.h"
#include "render/treemap/TreemapSvg.h"
#include "output/WorkbookFile.h"
#include "render/XlsxExport.h"

using namespace morvane;
using namespace morvane::cli;

namespace {

// The view the exports render: all rows (or, with --tables, every table once
// without the group rows), the columns the report shows.
TExportView ReportView(const TAnalysis& a, const TOptions& o, const TRunAdvice& advice) {
    TViewOptions vo;
    vo.Separate = o.Separate;
    vo.ShowDeleted = o.AnalyseDeleted;
    vo.WithFree = o.Free;
    vo.WithDisk = true;
    vo.WithPurpose = true;
    vo.WithKinds = !o.Tables;
    vo.FilePath = a.LastFileName();
    vo.AnalysedAt = a.AnalysedAt();
    vo.Summary = WithReclaimLine(advice.Reclaimable, FileSummary(a.Space(), a.Breakdown()));
    TExportView view = MakeExportView(a.Rows(), vo);
    view.NotesHeading = kAdviceHeading;
    view.Notes = AdviceNotes(advice, o.Separate);
    if (o.Tables) {
        std::vector<TExportRow> flat;
        for (const auto& r : view.Rows)
            if (!r.Node->Row.IsGroup) flat.push_back({r.Node, 0});
        view.Rows = std::move(flat);
        view.DeepestLevel = 0;
    }
    if (o.Flat) view = MakeFlatView(view);
    view.Threads = a.Threads;
    return view;
}

// The treemap of the run, as a file of its own or to place inside a page,
// handed to put in pieces.
void WriteTreemap(const TAnalysis& a, const TOptions& o, bool standalone, const TPutPiece& put) {
    TTreemap map =
        BuildTreemap(a.Rows(), ParseTreemapMeasure(o.Measure).value_or(TTreemapMeasure::Total), FailedTablesOf(a));
    TSvgOptions so;
    so.FileName = a.LastFileName();
    so.FileSize = AnalysedFileSize(a);
    so.Separate = o.Separate;
    so.Standalone = standalone;
    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    if (std::tm tm{}; localtime_r(&now, &tm)) std::strftime(date, sizeof date, "%d.%m.%Y %H:%M", &tm);
    so.Date = date;
    WriteTreemapSvg(map, so, put);
}

// Standard output, or the -o file through the shared writer: never the
// database, whole or not at all, every failure on standard error. The text
// goes on piece by piece as produce makes it, never held whole (but for a
// terminal, which gets it whole once its escape codes are taken out).
int WriteOutputPieces(const TOptions& o, const TProducePieces& produce) {
    try {
        // The comparison reads two files: neither may be its output.
        if (!o.File2.empty() && !o.Output.empty() && o.Output != "-") RefuseDatabase(o.Output, o.File2);
        if (o.Output.empty() || o.Output == "-") {
            if (isatty(STDOUT_FILENO)) {
                // Names from the file reach a terminal without their escape codes.
                std::string text;
                produce([&](std::string_view piece) { text.append(piece); });
                WriteOutputStream(stdout, TerminalSafe(text), o.File);
            } else {
                WriteOutputStreamPieces(stdout, o.File, produce);
            }
            CloseStandardOutput();
        } else {
            WriteOutputFilePieces(o.Output, o.File, produce);
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}

int WriteOutput(const TOptions& o, const std::string& text) {
    return WriteOutputPieces(o, [&text](const TPutPiece& put) { put(text); });
}

// The worker threads of every analysis: the one place that reads
// MORVANE_THREADS, once.
unsigned AnalysisThreads() {
    static const unsigned threads = WorkerThreads(std::getenv("MORVANE_THREADS"));
    return threads;
}

// Runs the analysis with progress on a terminal; 0 when it went through,
// else the exit status after the message.
int Analyse(TAnalysis& a, const TOptions& o) {
    a.Threads = AnalysisThreads();
    if (isatty(STDERR_FILENO)) {
        a.OnProgress = [](const std::string& text, int32_t pos, int32_t max) {
            std::fprintf(stderr, "\r\033[K%d/%d %s", pos + 1, max + 1, TerminalSafe(text).c_str());
            std::fflush(stderr);
        };
        a.OnStatus = [](const std::string& text) {
            std::fprintf(stderr, "\r\033[K%s", TerminalSafe(text).c_str());
            std::fflush(stderr);
        };
    }
    bool ok = false;
    try {
        ok = a.LoadDatabase(o.File, o.AnalyseDeleted);
    } catch (const std::exception& e) {
        if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");
    if (!ok) {
        std::cerr << a.HeaderFailure() << "\n";
        return 1;
    }
    if (!a.Manager()->Truncation.empty()) std::cerr << a.Manager()->Truncation << "\n";
    // A file written during the run still gets its report (exit 0), with the warning.
    if (a.FileChange().Changed()) std::cerr << FileChangeWarning(a.LastFileName(), a.FileChange()) << "\n";
    return 0;
}

// Once the output is written the program ends: the analysis (thousands of
// tables, their figures, the configuration) is freed on a thread of its own
// instead of before the end, which nobody waits for.
struct TFreedAside {
    TAnalysis& Analysis;
    ~TFreedAside() { FreeAside(std::move(Analysis)); }
};

int RunReport(const TOptions& o) {
    TAnalysis a;
    const TFreedAside aside{a};
    a.TopRecords = o.Top;
    if (const int rc = Analyse(a, o)) return rc;
    ReturnFreedMemory();
    if (o.Format == "json")
        return WriteOutputPieces(o, [&](const TPutPiece& put) { WriteJsonReportWithAdvice(a, put, o.WithFields); });
    if (o.Format == "svg") return WriteOutputPieces(o, [&](const TPutPiece& put) { WriteTreemap(a, o, true, put); });
    if (o.Flat && o.Format != "xlsx" && o.Format != "csv") {
        std::cerr << "morvane-cli: --flat needs --format xlsx or csv\n";
        return 2;
    }
    const TRunAdvice advice = AdviseOn(a);
    if (o.Advice) return WriteOutput(o, AdviceSectionText(advice, o.Separate));
    TExportView view = ReportView(a, o, advice);
    if (o.Format == "html") view.WritePicture = [&](const TPutPiece& put) { WriteTreemap(a, o, false, put); };
    if (o.Format == "xlsx") {
        const std::string out = o.Output.empty() || o.Output == "-" ? "Export.xlsx" : o.Output;
        try {
            WriteWorkbookFile(out, o.File, [&](TWorkbook& book) { WriteXlsx(view, book); });
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (o.Format == "csv")
        return WriteOutputPieces(o, [&](const TPutPiece& put) { WriteCsvFile(view, o.Separator, put); });
    if (o.Format == "html") return WriteOutputPieces(o, [&](const TPutPiece& put) { WriteHtml(view, put); });
    if (o.Format == "rtf") return WriteOutput(o, RenderRtf(view, TMeasureSystem::Metric));
    // The text report section by section.
    return WriteOutputPieces(o, [&](const TPutPiece& put) {
        WriteTextTable(view, put);
        put(KindTotalsText(view.Kinds, o.Separate));
        // What a compaction gives back, the page findings and the free-space
        // summary line (with the scan), the file's parts, then the advice.
        if (const std::string line = ReclaimLine(advice.Reclaimable); !line.empty()) put(line + "\n");
        if (const TSpaceReport* pages = a.Pages())
            for (const auto& line : SpaceProblemLines(*pages)) put(line + "\n");
        if (const TSpaceReport* space = a.Space()) put(SpaceSummaryLine(*space, o.Separate) + "\n");
        if (const TFileBreakdown* parts = a.Breakdown()) put(BreakdownText(*parts, o.Separate));
        put("\n" + AdviceSectionText(advice, o.Separate));
    });
}

int RunFields(const TOptions& o) {
    TAnalysis a;
    const TFreedAside aside{a};
    a.TopRecords = o.Top;
    TOptions scan = o;
    scan.AnalyseDeleted = true; // the figures come from the deleted-record scan
    if (const int rc = Analyse(a, scan)) return rc;
    const TV8Table* table = a.Manager()->Tables().TableByName(o.Table);
    if (!table) {
        std::cerr << "Таблица \"" << o.Table << "\" не найдена в базе\n";
        return 1;
    }
    const TFieldReport report = MakeFieldReport(a, *table);
    if (o.Format != "json") return WriteOutput(o, RenderFieldText(report, o.Separate));
    TJsonWriter w;
    w.BeginObject();
    w.Key("file").String(a.LastFileName());
    w.Key("table").String(report.Table);
    w.Key("object").String(report.Object);
    w.Key("record_length").Number(report.RecordLength);
    w.Key("total").Number(report.Total);
    WriteFieldKeys(w, report);
    w.EndObject();
    return WriteOutput(o, w.Text() + "\n");
}

// Memory running out outside the analysis (rendering the report) is said in
// words too, naming the file.
int OutOfMemoryGuarded(const TOptions& o, int (*command)(const TOptions&)) {
    try {
        return command(o);
    } catch (const std::bad_alloc& e) {
        std::cerr << (dynamic_cast<const EOutOfMemory*>(&e) ? e.what() : EOutOfMemory(o.File).what()) << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    const TConsoleSession console; // UTF-8 on the Windows console, put back at the end
    GuardStandardStreams();
    RemoveTemporaryFilesOnSignals();
    TuneAllocator();
    const std::vector<std::string> args = ProgramArguments(argc, argv);
    std::string error;
    const auto opts = ParseOptions(args, error);
    if (!opts) {
        std::cerr << "morvane-cli: " << error << "\n\n" << UsageText();
        return 2;
    }
    switch (opts->Command) {
    case TCommand::Help: std::cout << UsageText(opts->HelpFor); return 0;
    case TCommand::Version: std::cout << "morvane-cli " MORVANE_VERSION "\n"; return 0;
    case TCommand::Report: return OutOfMemoryGuarded(*opts, RunReport);
    case TCommand::Diff:
        return RunDiff(*opts, AnalysisThreads(), [&](const std::string& text) { return WriteOutput(*opts, text); });
    case TCommand::Fields: return OutOfMemoryGuarded(*opts, RunFields);
    case TCommand::MakeDemo: try { MakeDemoDatabase(opts->File, opts->Force);
        } catch (const std::bad_alloc&) {
            std::cerr << "Недостаточно памяти для демонстрационной базы \"" << opts->File << "\"\n";
            return 1;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        std::cout << "Записана демонстрационная база: " << opts->File << "\n";
        return 0;
    }
    return 2;
}
