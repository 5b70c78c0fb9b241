/*
 * Declares the diff subcommand and ties its arguments to a TOptions. The callbacks hold a
 * reference to that object and write into it during the parse, so it has to outlive the CLI::App.
 * A bad value is refused by its own callback with EUsage, while the presence of both files is
 * checked separately, once the whole line has been parsed.
 */
#include "cli/DiffOptions.h"

#include "cli/CommandLine.h"
#include "compare/Diff.h"

namespace morvane::cli {

CLI::App& AddDiffCommand(CLI::App& main, TOptions& o) {
    CLI::App& c =
        *main.add_subcommand("diff", "what changed from OLD to NEW; each is a database file or a\nsaved --json report");
    AddHelpFlag(c, o, TCommand::Diff);
    SetUsage(c, "Usage: morvane-cli diff OLD NEW [options]", "morvane-cli diff OLD NEW [options]");
    c.add_option("OLD", o.File, "the older side: a database file or a saved --json report")->type_name("");
    c.add_option("NEW", o.File2, "the newer side, the same")->type_name("");
    Flag(c, "--no-deleted", "skip the deleted-record scan of a database side", [&o] { o.AnalyseDeleted = false; });
    Flag(c, "--no-separators", "print numbers without thousands separators", [&o] { o.Separate = false; });
    Flag(c, "--tables", "the flat list of tables instead of the grouped tree", [&o] { o.Tables = true; });
    Flag(c, "--changed", "leave out the tables without any change", [&o] { o.ChangedOnly = true; });
    Flag(c, "--json", "same as --format json", [&o] { o.Format = "json"; });
    Value(c, "--format", "FMT", "text (default), json, csv, html or xlsx", [&o](const std::string& v) {
        if (v != "text" && v != "json" && v != "csv" && v != "html" && v != "xlsx")
            throw EUsage("unknown format for diff: " + v);
        o.Format = v;
    });
    Value(c, "--sort", "COL",
          "order by the change of COL, largest growth first: total\n(default), data_size, index_size, blob_size,\n"
          "record_count, deleted_size, deleted_count, disk_bytes,\nfree_bytes; or name, object (ascending)",
          [&o](const std::string& v) {
              // Only the name is stored; the key is parsed again when the comparison runs.
              // Refusing unknown names here is what lets RunDiff dereference ParseSortKey without
              // a test.
              if (!diff::ParseSortKey(v)) throw EUsage("unknown sort column: " + v);
              o.Sort = v;
          });
    Value(c, "-o,--output", "OUT",
          "write the comparison to OUT instead of standard output\n(xlsx: Diff.xlsx by default)",
          [&o](const std::string& v) { o.Output = v; });
    return c;
}

bool ValidDiffOptions(const TOptions& o, std::string& error) {
    // Neither positional is marked as required, so CLI11 accepts a line without them. They fill in
    // order: "diff a.json" sets File and leaves File2 empty, which ends here.
    if (o.File.empty() || o.File2.empty()) {
        error = "diff needs OLD and NEW";
        return false;
    }
    return true;
}

} // namespace morvane::cli
