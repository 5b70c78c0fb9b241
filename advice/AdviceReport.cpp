/*
 * Turns the figures of one finished analysis into the rules' input, has the rules judged, and
 * renders the outcome as report text, JSON and export notes. AdviseOn joins the two halves:
 * MakeAdviceInput gathers the reclaimable figures and one record per table, EvaluateAdvice judges
 * them, and the renderers work from the TRunAdvice that comes back. The two functions for a whole
 * JSON report run AdviseOn themselves. An unknown reclaimable sum travels as an empty optional,
 * which ReclaimLine turns into an empty string that its callers test for.
 */
#include "advice/AdviceReport.h"

#include "analysis/Analysis.h"
#include "analysis/fields/FieldReport.h"
#include "analysis/FormatNumber.h"
#include "lowlevel/ParallelBlocks.h"
#include "render/Json.h"
#include "render/JsonReport.h"
#include "analysis/space/SpaceReport.h"
#include "render/space/SpaceText.h"
#include "advice/AdviceWords.h"

namespace morvane {

// The sum is withheld when the inside part is missing, because free pages alone would pass for the
// whole: 3 MB of pages and 2 MB inside tables give 5 MB, 3 MB without a scan give none.
std::optional<uint64_t> TReclaimable::Bytes() const {
    if (!FreeInsideTablesBytes) return std::nullopt;
    return FreePagesBytes + *FreeInsideTablesBytes;
}

std::optional<double> TReclaimable::Share() const {
    const auto bytes = Bytes();
    if (!bytes) return std::nullopt;
    // The zero size is tested before the division; 5 MB of a 200 MB file gives 2.5.
    return FileBytes == 0 ? 0.0 : 100.0 * double(*bytes) / double(FileBytes);
}

TReclaimable ReclaimableOf(const TAnalysis& a) {
    TReclaimable r;
    const TSpaceReport* pages = a.Pages();
    // Without a page report there are no figures at all: the sizes stay 0, the sum stays unknown,
    // and Reason carries the explanation that the text and the JSON show.
    if (!pages) {
        r.Reason = "файл не прочитан";
        return r;
    }
    r.FileBytes = pages->FileBytes;
    r.FreePagesBytes = pages->FreePageBytes();
    // Free pages come from the page report alone, so they are filled in even when the space inside
    // tables is unknown; then Reason is set instead.
    if (const TSpaceReport* space = a.Space())
        r.FreeInsideTablesBytes = space->FreeInsideTables();
    else
        r.Reason = "без просмотра удалённых записей свободное место внутри таблиц не подсчитано";
    return r;
}

TAdviceInput MakeAdviceInput(const TAnalysis& a) {
    TAdviceInput in;
    in.Reclaimable = ReclaimableOf(a);
    in.FileBytes = in.Reclaimable.FileBytes;
    // An empty list counts as not read, otherwise the rule for tables outside the schema could
    // pick tables merely because no names were loaded.
    in.SchemaRead = a.DBNamesCount() > 0;
    const T1CDManager* m = a.Manager();
    // Reclaimable is filled by now, so a run without a manager still hands on its figures or its
    // reason, with an empty table list.
    if (!m) return in;
    const TSpaceReport* pages = a.Pages();
    const bool scanned = a.AnalysedDeleted();
    const auto& tables = m->Tables();
    // Sized once (growing by doubling would hold both the old and the new
    // array at once, about 13 MB on 20,000 tables) and filled on the
    // analysis's threads, each table in its own place.
    in.Tables.resize(tables.Count());
    // Each index writes only to its own in.Tables[i], so no lock is needed; the vector must not be
    // resized, nor in.FileBytes changed, while the blocks run.
    ParallelBlocks(tables.Count(), a.Threads, 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const TV8Table& t = tables[i];
            TAdviceTable& at = in.Tables[i];
            at.Name = t.Name;
            at.Object = a.FindObjectName(t.Name);
            if (i < a.Naming().size()) at.Naming = a.Naming()[i];
            if (pages && i < pages->Tables.size()) {
                at.DiskBytes = pages->Tables[i].Pages() * pages->PageSize;
                // Stays 0 without the scan, and a table with 0 is left out of the compaction
                // entry's list.
                if (scanned) at.FreeBytes = pages->Tables[i].FreeBytes();
            }
            at.BlobBytes = t.BlobSize;
            if (scanned) at.LiveRecords = LiveRecordsOf(t.RecordCount, t.DeletedCount);
            // The field figures only for a table the blob rule may pick.
            if (scanned && t.BlobSize * kBlobFileDivisor > in.FileBytes) {
                // Keeps a running maximum: fields of 4, 9 and 9 MB leave the first 9 MB one, since
                // a tie does not replace it. Blobs that take no room leave the name empty, and the
                // rule's text then names no field.
                for (const TFieldRow& f : MakeFieldReport(a, t).Fields)
                    if (f.IsBlob && f.Blob.DiskBytes > at.BlobFieldBytes) {
                        at.BlobField = f.Attribute.empty() ? f.Name : f.Attribute;
                        at.BlobFieldBytes = f.Blob.DiskBytes;
                    }
            }
        }
    });
    return in;
}

TRunAdvice AdviseOn(const TAnalysis& a) {
    TAdviceInput in = MakeAdviceInput(a);
    // The result owns its strings, so the input and its table records can go when this returns.
    return {in.Reclaimable, EvaluateAdvice(in)};
}

std::string ReclaimLine(const TReclaimable& r) {
    const auto bytes = r.Bytes();
    if (!bytes) return {};
    return "Сжатие таблиц вернёт около " + SizeAndShare(*bytes, r.FileBytes);
}

namespace {
// Characters per line of the report text's paragraphs.
constexpr std::size_t kTextWidth = 100;

std::string EntryHeading(const TAdvice& a, bool separate) {
    return a.Title + ": " + FormatNumber(a.Bytes, separate) + " байт (" + SizeOf(a.Bytes) + ")";
}
} // namespace

std::string AdviceSectionText(const TRunAdvice& advice, bool separate) {
    std::string out = std::string(kAdviceHeading) + "\n";
    const std::string line = ReclaimLine(advice.Reclaimable);
    out += (line.empty() ? "Сжатие таблиц: " + advice.Reclaimable.Reason : line) + "\n";
    for (const TAdvice& a : advice.Result.Entries) {
        out += "\n" + EntryHeading(a, separate) + "\n";
        out += Wrapped(a.Text, kTextWidth);
    }
    // May stand together with the list of unchecked rules below: it speaks for the rules that were
    // judged.
    if (advice.Result.Entries.empty()) out += "\nПричин роста, которые проверяет программа, не найдено.\n";
    if (const std::string unchecked = UncheckedText(advice.Result); !unchecked.empty()) out += "\n" + unchecked + "\n";
    return out;
}

std::string UncheckedText(const TAdviceResult& result) {
    if (result.Unchecked.empty()) return {};
    std::string list;
    for (const auto& id : result.Unchecked) list += (list.empty() ? "" : ", ") + id;
    return "Без просмотра удалённых записей не проверены: " + list + ".";
}

// Writes just the value, so the caller writes the key first; WriteAdviceJson writes its own keys
// and needs an object already open.
void WriteReclaimableJson(TJsonWriter& w, const TReclaimable& r) {
    w.BeginObject();
    const auto bytes = r.Bytes();
    w.Key("bytes");
    bytes ? w.Number(*bytes) : w.Null();
    w.Key("free_pages_bytes").Number(r.FreePagesBytes);
    w.Key("free_inside_tables_bytes");
    r.FreeInsideTablesBytes ? w.Number(*r.FreeInsideTablesBytes) : w.Null();
    w.Key("share");
    if (const auto share = r.Share())
        w.Decimal(*share, 2);
    else
        w.Null();
    w.Key("reason");
    r.Reason.empty() ? w.Null() : w.String(r.Reason);
    w.EndObject();
}

void WriteAdviceJson(TJsonWriter& w, const TAdviceResult& result) {
    w.Key("advice").BeginArray();
    for (const TAdvice& a : result.Entries) {
        w.BeginObject();
        w.Key("id").String(a.Id);
        w.Key("bytes").Number(a.Bytes);
        w.Key("tables").BeginArray();
        for (const auto& t : a.Tables) w.String(t);
        w.EndArray();
        w.Key("title").String(a.Title);
        w.Key("text").String(a.Text);
        w.EndObject();
    }
    w.EndArray();
    w.Key("advice_unchecked").BeginArray();
    for (const auto& id : result.Unchecked) w.String(id);
    w.EndArray();
}

namespace {
// Both callbacks hold advice by reference, so it must outlive the returned value: the two callers
// below keep it in a local until the report is written.
TJsonReportAdditions AdviceAdditions(const TRunAdvice& advice) {
    TJsonReportAdditions more;
    more.InSpace = [&advice](TJsonWriter& w) {
        w.Key("reclaimable");
        WriteReclaimableJson(w, advice.Reclaimable);
    };
    more.AtEnd = [&advice](TJsonWriter& w) { WriteAdviceJson(w, advice.Result); };
    return more;
}
} // namespace

std::string RenderJsonReportWithAdvice(const TAnalysis& a, bool withFields) {
    const TRunAdvice advice = AdviseOn(a);
    return RenderJsonReport(a, withFields, AdviceAdditions(advice));
}

void WriteJsonReportWithAdvice(const TAnalysis& a, const TPutPiece& sink, bool withFields) {
    const TRunAdvice advice = AdviseOn(a);
    WriteJsonReport(a, sink, withFields, AdviceAdditions(advice));
}

std::vector<TSummaryLine> WithReclaimLine(const TReclaimable& r, std::vector<TSummaryLine> summary) {
    const std::string line = ReclaimLine(r);
    if (!line.empty()) summary.insert(summary.begin(), TSummaryLine{line, std::nullopt, "", ""});
    return summary;
}

std::vector<TExportNote> AdviceNotes(const TRunAdvice& advice, bool separate) {
    std::vector<TExportNote> notes;
    for (const TAdvice& a : advice.Result.Entries) notes.push_back({EntryHeading(a, separate), a.Text});
    return notes;
}

} // namespace morvane
