// Comparison of two saved reports of 20,000 tables: reading both, matching
// and rendering the comparison as JSON; and, side by side on the same text,
// the two JSON libraries' readers and our report writer against
// nlohmann-json's. Prints Markdown table rows.
//   diff-bench [TABLES] [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compare/Diff.h"
#include "compare/DiffJson.h"
#include "render/Json.h"
#include "compare/Sides.h"
#include "compare/Snapshot.h"

using namespace morvane;
using namespace morvane::diff;

namespace {

// The field order matters: Tables() fills the added tables with a brace list, so 8192 lands in
// Data, 4096 in Index and 10 in Records by position alone.
struct TTable {
    std::string Name, Object;
    uint64_t Data, Index, Blob, Records, Deleted, DeletedSize, Free;
};

// Tables of a database of `count` tables: groups of four (an object's table
// and three tabular sections); `later` grows every third table, drops a
// hundred and adds a hundred.
std::vector<TTable> Tables(int count, bool later) {
    std::vector<TTable> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // With 20,000 tables this drops i = 7, 207, 407 and so on, one hundred in all. Because 200
        // is a multiple of 4, a dropped i has i % 4 == 3, so it is a tabular section and no group
        // loses the head table that Report() looks for first.
        if (later && i % 200 == 7) continue;
        const int object = i / 4;
        TTable t;
        t.Name = i % 4 == 0 ? "_Document" + std::to_string(object)
                            : "_Document" + std::to_string(object) + "_VT" + std::to_string(i);
        t.Object = "Документы.ДокументНомер" + std::to_string(object) +
                   (i % 4 ? ".ТабличнаяЧасть" + std::to_string(i % 4) : "");
        // The remainder scatters the sizes over 1 to 100000 so that neighbouring tables differ and
        // sorting has work to do; the + 1 keeps table 0 from having no data. For i = 5 base is
        // 39596, which gives 46 deleted records, a DeletedSize of 9200 and a Free of 13296.
        const uint64_t base = uint64_t(i) * 7919 % 100000 + 1;
        // The growth is ten pages of 8192 bytes, and the same tables gain 400 records below. The
        // other tables the two reports share keep identical numbers, so the comparison meets both
        // changed and unchanged pairs.
        t.Data = base * 8192 + (later && i % 3 == 0 ? 81920 : 0);
        t.Index = base * 4096;
        t.Blob = i % 5 == 0 ? base * 256 : 0;
        t.Records = base * 40 + (later && i % 3 == 0 ? 400 : 0);
        t.Deleted = base % 50;
        t.DeletedSize = t.Deleted * 200;
        t.Free = t.DeletedSize + 4096;
        out.push_back(std::move(t));
    }
    // The prefix differs from that of the generated documents, so these names occur only in the
    // later report. At the default count they replace the hundred dropped tables and both reports
    // hold 20,000.
    if (later)
        for (int k = 0; k < 100; ++k)
            out.push_back({"_InfoRg" + std::to_string(900000 + k), "РегистрыСведений.Новый" + std::to_string(k), 8192,
                           4096, 0, 10, 0, 0, 0});
    return out;
}

// One table of a saved report, with the keys the report writes.
void WriteTable(TJsonWriter& w, const TTable& t) {
    // The nlohmann-json variant in main() repeats these keys and constants in the same order. A
    // key changed here must be changed there too, or the two writers are no longer timed on the
    // same content.
    w.BeginObject();
    w.Key("name").String(t.Name);
    w.Key("fields").Number(12);
    w.Key("record_length").Number(200);
    w.Key("data_size").Number(t.Data);
    w.Key("index_size").Number(t.Index);
    w.Key("blob_size").Number(t.Blob);
    w.Key("record_count").Number(t.Records);
    w.Key("deleted_count").Number(t.Deleted);
    w.Key("deleted_size").Number(t.DeletedSize);
    w.Key("total").Number(t.Data + t.Index + t.Blob);
    w.Key("object").String(t.Object);
    w.Key("error").Null();
    w.Key("free_blob_bytes").Number(0);
    w.Key("free_index_bytes").Number(4096);
    w.Key("free_bytes").Number(t.Free);
    w.Key("space_error").Null();
    w.EndObject();
}

// A saved report with the keys the report writes.
std::string Report(const std::vector<TTable>& tables, bool later) {
    TJsonWriter w;
    w.BeginObject();
    w.Key("format").Number(1);
    w.Key("file").String(later ? "new.1CD" : "old.1CD");
    w.Key("file_size").Number(later ? 9000000000ULL : 8000000000ULL);
    w.Key("file_mtime").String("2026-12-01T00:00:00Z");
    w.Key("analysed_at").String("2026-12-01T00:10:00Z");
    w.Key("version").String("8.3.8.0");
    w.Key("page_size").Number(8192);
    w.Key("page_count").Number(1000000);
    w.Key("analyse_deleted").Bool(true);
    w.Key("tables").BeginArray();
    for (const TTable& t : tables) WriteTable(w, t);
    w.EndArray();
    w.Key("rows").BeginArray();
    // Nesting goes through the callback: it runs between BeginArray and EndArray and calls row
    // again, so the child objects land inside the parent's array. An empty function tests false
    // and leaves an empty "children" array.
    auto row = [&](const TTable& t, bool group, const std::function<void()>& children) {
        w.BeginObject();
        w.Key("table").String(t.Name);
        w.Key("object").String(t.Object);
        w.Key("total").Number(t.Data + t.Index + t.Blob);
        w.Key("data").Number(t.Data);
        w.Key("index").Number(t.Index);
        w.Key("blob").Number(t.Blob);
        w.Key("deleted_size").Number(t.DeletedSize);
        w.Key("deleted_count").Number(t.Deleted);
        w.Key("records").Number(t.Records);
        w.Key("record_length").Number(200);
        w.Key("free").Number(t.Free);
        w.Key("group").Bool(group);
        w.Key("children").BeginArray();
        if (children) children();
        w.EndArray();
        w.EndObject();
    };
    // Each pass takes one object: the table at i and the run of tables directly behind it whose
    // names continue with "_VT". This relies on Tables() putting a head table right before its
    // sections. The "_VT" in the prefix keeps _Document10 out of the group of _Document1.
    for (std::size_t i = 0; i < tables.size();) {
        std::size_t j = i + 1;
        while (j < tables.size() && tables[j].Name.starts_with(tables[i].Name + "_VT")) ++j;
        // A table without sections becomes a plain row. Otherwise the children start at i itself,
        // so the head table appears again as the first child: _Document0 with three sections gives
        // one group row and four children.
        if (j == i + 1)
            row(tables[i], false, {});
        else
            row(tables[i], true, [&] {
                for (std::size_t k = i; k < j; ++k) row(tables[k], false, {});
            });
        i = j;
    }
    w.EndArray();
    w.Key("space").Null();
    w.EndObject();
    return w.Text() + "\n";
}

// Median of runs, in milliseconds.
double Median(int runs, const std::function<void()>& fn) {
    // Timings go through a sort so that a single slow run does not shift the result. Nine runs
    // give index 4, the true middle; four give index 2, the upper of the two middle values. At
    // least one run is needed for there to be an element to read.
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        // The clock covers everything the callback does, including the destruction of its locals,
        // so input that should not be timed has to be prepared outside it.
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // The profiling modes below are read from the third argument, so both the table count and the
    // run count have to be given before a mode.
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const auto oldTables = Tables(count, false), newTables = Tables(count, true);
    const std::string oldText = Report(oldTables, false), newText = Report(newTables, true);

    // Each measured result adds its size here, and the exit code depends on the sum. That keeps
    // the work observable to the optimizer and makes the program return 1 if nothing was produced.
    std::size_t sink = 0;
    // Parsing happens once, ahead of the loop, and the const snapshots are passed without a move,
    // so each round compares the same intact pair.
    if (argc > 3 && std::string(argv[3]) == "compare") { // for a profile of the matching alone
        const TSnapshot o = ParseSnapshot(oldText, "old.json"), n = ParseSnapshot(newText, "new.json");
        for (int r = 0; r < runs; ++r) sink += Compare(o, n).Tables.size();
        return sink == 0;
    }
    // As morvane-cli diff reads two saved reports: both at once, then matched.
    const std::string oldPath = "/tmp/diff-bench-old.json", newPath = "/tmp/diff-bench-new.json";
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before anything reads it back.
    std::ofstream(oldPath, std::ios::binary) << oldText;
    std::ofstream(newPath, std::ios::binary) << newText;
    if (argc > 3 && std::string(argv[3]) == "read") { // for a profile of the reading
        for (int r = 0; r < runs; ++r) sink += LoadSnapshotFile(newPath).Tables.size();
        return sink == 0;
    }
    if (argc > 3 && std::string(argv[3]) == "sides") { // for a profile of the whole diff
        for (int r = 0; r < runs; ++r) {
            auto [o, n] = ReadSides(oldPath, newPath, true);
            sink += Compare(std::move(o), std::move(n)).Tables.size();
        }
        return sink == 0;
    }
    const double diff = Median(runs, [&] {
        auto [o, n] = ReadSides(oldPath, newPath, true);
        sink += Compare(std::move(o), std::move(n)).Tables.size();
    });
    // Compared once outside the timing, so that the next measurement holds the rendering alone.
    TDiff sample = Compare(ParseSnapshot(oldText, "old.json"), ParseSnapshot(newText, "new.json"));
    const double jsonOut = Median(runs, [&] { sink += RenderDiffJson(sample).size(); });
    // The measurements from here on work on the texts in memory and no longer need the files.
    std::remove(oldPath.c_str());
    std::remove(newPath.c_str());
    // The matching alone, on snapshots read before the clock starts.
    const double compareOnly = [&] {
        // Compare is handed its snapshots by move here, which may leave them emptied, so each run
        // gets a pair of its own. Median calls the function exactly `runs` times, which keeps
        // `next` inside the vector.
        std::vector<std::pair<TSnapshot, TSnapshot>> sides;
        sides.reserve(std::size_t(runs));
        for (int r = 0; r < runs; ++r)
            sides.emplace_back(ParseSnapshot(oldText, "old.json"), ParseSnapshot(newText, "new.json"));
        int next = 0;
        return Median(runs, [&] {
            auto& [o, n] = sides[std::size_t(next++)];
            sink += Compare(std::move(o), std::move(n)).Tables.size();
        });
    }();
    const double simd = Median(runs, [&] { sink += ParseSnapshot(newText, "new.json").Tables.size(); });
    // Both readers get the same newText. This one builds a generic document tree, while
    // ParseSnapshot returns the snapshot the comparison works on.
    const double nlohmannRead = Median(runs, [&] { sink += nlohmann::json::parse(newText)["tables"].size(); });

    // The writers on the same content: the report's own and nlohmann-json's
    // (an ordered object built and dumped with the same indentation).
    const double ours = Median(runs, [&] { sink += Report(newTables, true).size(); });
    // An ordered_json keeps keys in insertion order, as our writer does; the plain json type would
    // sort them.
    const double theirs = Median(runs, [&] {
        nlohmann::ordered_json j;
        j["format"] = 1;
        // The reference points into j, whose members sit in a vector-like container, so no key may
        // be added to j while `tables` is in use. That is why "format" is set first.
        auto& tables = j["tables"] = nlohmann::ordered_json::array();
        for (const TTable& t : newTables) {
            nlohmann::ordered_json o;
            o["name"] = t.Name;
            o["fields"] = 12;
            o["record_length"] = 200;
            o["data_size"] = t.Data;
            o["index_size"] = t.Index;
            o["blob_size"] = t.Blob;
            o["record_count"] = t.Records;
            o["deleted_count"] = t.Deleted;
            o["deleted_size"] = t.DeletedSize;
            o["total"] = t.Data + t.Index + t.Blob;
            o["object"] = t.Object;
            o["error"] = nullptr;
            o["free_blob_bytes"] = 0;
            o["free_index_bytes"] = 4096;
            o["free_bytes"] = t.Free;
            o["space_error"] = nullptr;
            tables.push_back(std::move(o));
        }
        sink += j.dump(1).size();
    });
    // The writers above cover the tables; the rows tree is left out of the
    // nlohmann variant, so ours is timed on tables only for that line.
    const double oursTables = Median(runs, [&] {
        // Writes just "format" and "tables", the same content as the nlohmann variant, so the
        // printed ratio divides by this time and not by that of the whole report.
        TJsonWriter w;
        w.BeginObject();
        w.Key("format").Number(1);
        w.Key("tables").BeginArray();
        for (const TTable& t : newTables) WriteTable(w, t);
        w.EndArray();
        w.EndObject();
        sink += w.Text().size();
    });

    std::printf("| diff of two saved reports of %d tables (%.1f + %.1f MB files): read both, match, group, sort | %.1f "
                "ms | ≤ 100 ms | %s |\n",
                count, oldText.size() / 1e6, newText.size() / 1e6, diff, diff <= 100 ? "yes" : "**no**");
    std::printf("| the comparison written as JSON (--json) | %.1f ms | | |\n", jsonOut);
    std::printf("| matching, grouping and sorting alone (both snapshots already read) | %.1f ms | | |\n", compareOnly);
    // The ratio is the other library's time over ours: 100 ms against 20 ms prints 5.0, and a
    // value below 1 would mean ours is slower.
    std::printf(
        "| reading one saved report: simdjson (ours) / nlohmann-json DOM | %.1f ms / %.1f ms = %.1f × faster | | |\n",
        simd, nlohmannRead, nlohmannRead / simd);
    std::printf("| writing the tables of a report: our writer / nlohmann-json (ordered_json, dump) | %.1f ms / %.1f ms "
                "= %.1f × faster | | |\n",
                oursTables, theirs, theirs / oursTables);
    std::printf("| writing a whole report (tables and rows) with our writer | %.1f ms | | |\n", ours);
    return sink == 0;
}
