/*
 * Writes a comparison as one JSON object: the two sides, the file-level figures, the flat tables,
 * then the grouped rows. One writer is passed by reference through the helpers, each of which
 * emits its piece at the current position, so the order of calls is the order of the output and a
 * key must be followed by its value. Nothing is computed here but the deltas; names, statuses and
 * sums come ready from the comparison.
 */
#include "compare/DiffJson.h"

#include "render/Json.h"
#include "render/JsonReport.h"

namespace morvane::diff {

namespace {
// Figures in the order a report's tables list them.
constexpr int kOrder[] = {figData,         figIndex,       figBlob, figTotal, figRecords,
                          figDeletedCount, figDeletedSize, figDisk, figFree};

void Optional(TJsonWriter& w, const std::optional<uint64_t>& v) {
    if (v)
        w.Number(*v);
    else
        w.Null();
}

void Change(TJsonWriter& w, const TChange& c) {
    w.BeginObject();
    w.Key("old");
    Optional(w, c.Old);
    w.Key("new");
    Optional(w, c.New);
    w.Key("delta").Signed(c.Delta());
    w.EndObject();
}

// Writes members without the braces around them, so that the flat list can close the object at
// once while Row goes on to add "group" and "children" to it.
void Entry(TJsonWriter& w, const TDiff& d, const TDiffEntry& e) {
    w.Key("name").String(e.Name);
    w.Key("object").String(e.Object);
    w.Key("old_object").String(e.OldObject);
    w.Key("status").String(StatusKey(e.Status));
    for (int f : kOrder) {
        // A figure that one side does not carry is left out, so a missing key means "not
        // comparable", while null means the table is absent there.
        if (!d.HasFigure(f)) continue;
        w.Key(FigureInfo(f).Key);
        Change(w, e.Value(f));
    }
}

void Row(TJsonWriter& w, const TDiff& d, const TDiffRow& r) {
    w.BeginObject();
    Entry(w, d, d.Entry(r));
    w.Key("group").Bool(d.Entry(r).IsGroup);
    w.Key("children").BeginArray();
    for (const TDiffRow& c : r.Children) Row(w, d, c);
    w.EndArray();
    w.EndObject();
}

void Side(TJsonWriter& w, const TSnapshot& s) {
    w.BeginObject();
    w.Key("file").String(s.File);
    w.Key("version").String(s.Version);
    w.Key("page_size").Number(s.PageSize);
    w.Key("file_mtime");
    if (s.FileTime.empty())
        w.Null();
    else
        w.String(s.FileTime);
    w.Key("analysed_at").String(s.AnalysedAt);
    w.Key("analyse_deleted").Bool(s.AnalysedDeleted);
    // Part figures are held back and gathered in a nested object, hence two walks over
    // FileFigures. "parts.x" comes out as "x" inside "parts", and without any such key "parts" is
    // not written.
    bool parts = false;
    for (const auto& [k, v] : s.FileFigures) {
        if (k.starts_with("parts.")) {
            parts = true;
            continue;
        }
        w.Key(k).Number(v);
    }
    if (parts) {
        w.Key("parts").BeginObject();
        for (const auto& [k, v] : s.FileFigures)
            if (k.starts_with("parts.")) w.Key(std::string_view(k).substr(6)).Number(v);
        w.EndObject();
    }
    w.EndObject();
}
} // namespace

std::string RenderDiffJson(const TDiff& d) {
    TJsonWriter w;
    w.BeginObject();
    w.Key("format").Number(kSnapshotFormat);
    w.Key("old");
    Side(w, d.Old);
    w.Key("new");
    Side(w, d.New);
    w.Key("file_lines").BeginArray();
    for (const TFileLine& l : d.FileLines) {
        w.BeginObject();
        w.Key("key").String(l.Key);
        w.Key("old");
        Optional(w, l.Value.Old);
        w.Key("new");
        Optional(w, l.Value.New);
        w.Key("delta").Signed(l.Value.Delta());
        w.EndObject();
    }
    w.EndArray();
    w.Key("tables").BeginArray();
    for (const TDiffEntry& e : d.Tables) {
        w.BeginObject();
        Entry(w, d, e);
        w.EndObject();
    }
    w.EndArray();
    w.Key("rows").BeginArray();
    for (const TDiffRow& r : d.Rows) Row(w, d, r);
    w.EndArray();
    w.EndObject();
    return w.Text() + "\n";
}

} // namespace morvane::diff
