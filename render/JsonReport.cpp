/*
 * Turns a finished analysis into one JSON object: file facts, tables, the row tree, then file-wide
 * space. WriteReport drives a single TJsonWriter through the helpers, which write into whatever
 * object is open at that moment, so the order of calls is the order of keys. RenderJsonReport
 * keeps the text whole and WriteJsonReport streams it, both through WriteReport, so their output
 * matches. The manager, the page accounting and the breakdown may each be null, and the report
 * then carries zeros, empty values, nulls or fewer keys.
 */
#include "render/JsonReport.h"

#include <ctime>

#include "analysis/Analysis.h"
#include "render/fields/FieldJson.h"
#include "render/Json.h"
#include "analysis/space/FileBreakdown.h"
#include "analysis/space/SpaceReport.h"
#include "analysis/naming/TableNaming.h"

namespace morvane {

namespace {
// Adds its keys to the object the caller has open, without opening one of its own; rows and tables
// both use it.
void WriteNaming(TJsonWriter& w, const TTableNaming& n) {
    w.Key("owner").String(n.Owner);
    w.Key("role").String(n.Role);
    w.Key("purpose").String(n.Purpose);
    w.Key("holds").BeginArray();
    for (const auto& h : n.Holds) w.String(h);
    w.EndArray();
}

void WriteRow(TJsonWriter& w, const TRowNode& n) {
    const TRowRecord& r = n.Row;
    w.BeginObject();
    w.Key("table").String(r.TableName);
    w.Key("object").String(r.ObjectName);
    w.Key("total").Number(r.TotalSize);
    w.Key("data").Number(r.DataSize);
    w.Key("index").Number(r.IndexSize);
    w.Key("blob").Number(r.BlobSize);
    w.Key("deleted_size").Number(r.DeletedSize);
    w.Key("deleted_count").Number(r.DeletedCount);
    w.Key("records").Number(r.RecordCount);
    w.Key("record_length").Number(r.RecordLength);
    w.Key("free").Number(r.FreeSize);
    w.Key("pages").Number(r.Pages);
    w.Key("disk_bytes").Number(r.DiskSize);
    WriteNaming(w, r.Naming);
    w.Key("group").Bool(r.IsGroup);
    w.Key("children").BeginArray();
    // Recursion writes a whole subtree inside its parent, so the nesting of the JSON is that of
    // the tree. A row without children still gets an empty array.
    for (const auto& c : n.Children) WriteRow(w, *c);
    w.EndArray();
    w.EndObject();
}

// File-wide space: the page accounting and the file's parts always; the free
// space inside objects (null without the deleted-record scan).
void WriteSpace(TJsonWriter& w, const TSpaceReport& s, const TFileBreakdown* b, bool scanned,
                const TJsonReportAdditions& more) {
    w.BeginObject();
    w.Key("file_bytes").Number(s.FileBytes);
    w.Key("free_pages").Number(s.FreePageCount());
    w.Key("free_page_bytes").Number(s.FreePageBytes());
    // free_pages counts the list's own pages too; these are they.
    w.Key("free_list_pages").Number(s.FreeListPages());
    w.Key("unclaimed_pages").Number(s.Unclaimed());
    w.Key("free_inside_tables");
    // The key is already out, so exactly one value has to follow on either branch. Null keeps "not
    // measured" apart from a measured zero.
    if (scanned)
        w.Number(s.FreeInsideTables());
    else
        w.Null();
    w.Key("double_claimed_pages").Number(s.DoubleClaimed());
    w.Key("free_root_bytes");
    if (scanned)
        w.Number(s.FreeRootBytes());
    else
        w.Null();
    // Without a breakdown these keys are left out altogether rather than written as null.
    if (b) {
        w.Key("parts").BeginArray();
        for (const auto& p : b->Parts) {
            w.BeginObject();
            w.Key("id").String(p.Id);
            w.Key("name").String(p.Name);
            w.Key("bytes").Number(p.Bytes);
            w.EndObject();
        }
        w.EndArray();
        w.Key("platform_disk_bytes").Number(b->PlatformDiskBytes);
        w.Key("configuration_disk_bytes").Number(b->ConfigurationDiskBytes);
        w.Key("missing_pages").Number(b->MissingPages);
        w.Key("notes").BeginArray();
        for (const auto& n : b->Notes) w.String(n);
        w.EndArray();
    }
    w.Key("problems").BeginArray();
    for (const auto& p : s.Problems) w.String(p);
    w.EndArray();
    // Runs while the space object is still open, so the callback must write complete key and value
    // pairs and close whatever it opens. An unset callback is skipped.
    if (more.InSpace) more.InSpace(w);
    w.EndObject();
}
} // namespace

std::string FormatUtc(std::chrono::system_clock::time_point t) {
    // Seconds are the finest unit a time_t carries here, so fractions do not reach the text.
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // The variant that fills a caller's buffer, so concurrent calls share no static result.
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

namespace {
// The report's object; the caller ends it with a line end.
void WriteReport(TJsonWriter& w, const TAnalysis& a, bool withFields, const TJsonReportAdditions& more) {
    // Null when there is no open file to describe: size, page size and page count become 0, the
    // version an empty string and the table list empty, while the rows are still written from the
    // analysis.
    const T1CDManager* m = a.Manager();
    w.BeginObject();
    w.Key("format").Number(kSnapshotFormat);
    w.Key("file").String(a.LastFileName());
    w.Key("file_size").Number(m ? m->File().FileSize() : 0);
    w.Key("file_mtime");
    if (const auto t = a.FileTime())
        w.String(FormatUtc(*t));
    else
        w.Null();
    w.Key("analysed_at").String(FormatUtc(std::chrono::system_clock::from_time_t(a.AnalysedAt())));
    w.Key("version").String(m && m->Header() ? m->Header()->VersionText() : "");
    w.Key("page_size").Number(m ? m->File().PageSize : 0);
    w.Key("page_count").Number(m && m->Header() ? m->Header()->PageCount : 0);
    // The same flag decides later whether free_inside_tables and free_root_bytes hold numbers or
    // null, so a reader can tell why they are null.
    w.Key("analyse_deleted").Bool(a.AnalysedDeleted());
    // The file was written while it was read: what changed, so that a reader
    // of the snapshot knows its figures are of no single moment.
    w.Key("file_changed").Bool(a.FileChange().Changed());
    // The list of changes is present only when there was a change; file_changed is there in both
    // cases.
    if (a.FileChange().Changed()) {
        w.Key("file_changes").BeginArray();
        for (const auto& item : a.FileChange().Items) {
            w.BeginObject();
            w.Key("what").String(item.What);
            w.Key("text").String(item.Text);
            w.EndObject();
        }
        w.EndArray();
    }
    const TSpaceReport* space = a.Pages();
    w.Key("tables").BeginArray();
    if (m) {
        const auto& tables = m->Tables();
        for (std::size_t i = 0; i < tables.Count(); ++i) {
            const TV8Table& t = tables[i];
            w.BeginObject();
            w.Key("name").String(t.Name);
            // The key "fields" changes type with this flag, from a number to an array, so a reader
            // must check which one it has.
            if (withFields) {
                w.Key("field_count").Number(t.FieldCount());
                WriteFieldKeys(w, MakeFieldReport(a, t));
            } else {
                w.Key("fields").Number(t.FieldCount());
            }
            w.Key("record_length").Number(t.RecordLength);
            w.Key("data_size").Number(t.DataSize);
            w.Key("index_size").Number(t.IndexSize);
            w.Key("blob_size").Number(t.BlobSize);
            w.Key("record_count").Number(t.RecordCount);
            w.Key("deleted_count").Number(t.DeletedCount);
            w.Key("deleted_size").Number(t.DeletedSize);
            // Summed here from the three sizes; deleted_size is not added. Data 8192, index 4096
            // and blob 0 give 12288.
            w.Key("total").Number(t.DataSize + t.IndexSize + t.BlobSize);
            w.Key("object").String(a.FindObjectName(t.Name));
            w.Key("error");
            if (t.Error.empty())
                w.Null();
            else
                w.String(t.Error);
            // Tables and their page figures are matched by position, not by name, so both lists
            // must keep the same order. A table past the end of the list gets a null ts, and its
            // page figures fall back below.
            const TTableSpace* ts = space && i < space->Tables.size() ? &space->Tables[i] : nullptr;
            w.Key("pages").Number(ts ? ts->Pages() : 0);
            // Whole pages, so it can exceed the total above: 3 pages of 8192 bytes give 24576.
            w.Key("disk_bytes").Number(ts ? ts->Pages() * space->PageSize : 0);
            // Also matched by position; a table without an entry lacks the naming keys instead of
            // getting empty ones.
            if (i < a.Naming().size()) WriteNaming(w, a.Naming()[i]);
            w.Key("free_blob_bytes").Number(ts ? ts->FreeBlobBytes() : 0);
            w.Key("free_index_bytes").Number(ts ? ts->FreeIndexBytes() : 0);
            // Without page accounting the size of the deleted records stands in for the free
            // space.
            w.Key("free_bytes").Number(ts ? ts->FreeBytes() : t.DeletedSize);
            w.Key("space_error");
            // Null covers both no error and no page accounting, so by itself it does not show that
            // the pages were counted.
            if (!ts || ts->Error.empty())
                w.Null();
            else
                w.String(ts->Error);
            w.EndObject();
        }
    }
    w.EndArray();
    w.Key("rows").BeginArray();
    for (const auto& n : a.Rows().Top) WriteRow(w, *n);
    w.EndArray();
    w.Key("space");
    if (space)
        WriteSpace(w, *space, a.Breakdown(), a.AnalysedDeleted(), more);
    else
        w.Null();
    // The top object is still open and "space" is closed, so keys added here land beside "tables"
    // and "rows".
    if (more.AtEnd) more.AtEnd(w);
    w.EndObject();
}
} // namespace

std::string RenderJsonReport(const TAnalysis& a, bool withFields, const TJsonReportAdditions& more) {
    TJsonWriter w;
    WriteReport(w, a, withFields, more);
    std::string text = w.TakeText();
    text.push_back('\n');
    return text;
}

void WriteJsonReport(const TAnalysis& a, const TPutPiece& sink, bool withFields, const TJsonReportAdditions& more) {
    TJsonWriter w(sink);
    WriteReport(w, a, withFields, more);
    // The line end below goes straight to the sink, past the writer's buffer, so the rest of the
    // report has to be handed on first.
    w.Flush();
    sink("\n");
}

} // namespace morvane
