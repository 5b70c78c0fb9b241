#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "render/Json.h"

namespace morvane {
class TAnalysis;
// Number of the saved report's layout (its "format" key). A reader of saved
// reports reads the formats from kOldestSnapshotFormat to this one and
// refuses any other; raise it when a key changes meaning or goes away, not
// when one is added. Format 2 keys the parts of the file by an ASCII "id"
// (format 1 had only their display labels).
constexpr int kSnapshotFormat = 2;
constexpr int kOldestSnapshotFormat = 1;

// The CLI's --json report: file facts, every table in root order, the row
// tree. Saved, it is a snapshot that a later comparison reads back.
// With fields, each table's "fields" is the array of its fields (FieldJson.h)
// instead of their number, which moves to "field_count", and "top_records"
// lists its largest records.
// Libraries built on this one add their keys through additions: InSpace
// inside "space" (when there is one), AtEnd at the end of the top object.
struct TJsonReportAdditions {
    std::function<void(TJsonWriter&)> InSpace;
    std::function<void(TJsonWriter&)> AtEnd;
};
std::string RenderJsonReport(const TAnalysis& analysis, bool withFields = false,
                             const TJsonReportAdditions& additions = {});
// The same text handed to sink in pieces as it is written, never whole: the
// way to a file or standard output.
void WriteJsonReport(const TAnalysis& analysis, const TPutPiece& sink, bool withFields = false,
                     const TJsonReportAdditions& additions = {});

// A moment as ISO 8601 in UTC, to the second: "2026-12-21T14:02:53Z".
std::string FormatUtc(std::chrono::system_clock::time_point t);
} // namespace morvane
