#include "Options.h"
#include "DiffOptions.h"

#include <cstdlib>

namespace morvane::cli {

const char* UsageText() {
    return R"(morvane-cli - where the space inside a 1C:Enterprise 8 file database (*.1CD) goes

Usage:
  morvane-cli report FILE [options]   analyse FILE (read-only) and print every table's figures
  morvane-cli diff OLD NEW [options]  what changed from OLD to NEW; each is a
                                      database file or a saved --json report
  morvane-cli fields FILE TABLE [options]
                                      one table's fields: attribute, type, bytes in
                                      the records, blobs; and its largest records
  morvane-cli make-demo FILE          write a demonstration database to FILE
  morvane-cli --help | --version

Report options:
  --no-deleted        skip the deleted-record scan (faster; the record and
                      deleted-record columns are then left out)
  --no-separators     print numbers without thousands separators
  --tables            print the flat list of tables instead of the grouped tree
  --free              add the "Свободно" column (free bytes inside each table)
  --json              same as --format json
  --format FMT        text (default), json, csv, html, rtf, xlsx or svg (the
                      treemap: one rectangle per table, its area the table's size)
  --measure M         the treemap's sizes: total ("Всего", default), disk
                      ("На диске") or blob ("Размер блобов")
  -o, --output OUT    write the report to OUT instead of standard output
                      (xlsx needs a file; by default Export.xlsx)
  --separator C       CSV cell separator, one character (default ","; ";" for
                      spreadsheets of locales that write a decimal comma;
                      "tab" for a tab)
  --fields            with --json: each table's "fields" becomes the array of
                      its fields (the number moves to "field_count") and
                      "top_records" lists its largest records

Fields options:
  --json              machine-readable output
  --top N             the N records with the largest blob totals (default 20;
                      0 lists none)
  --no-separators     print numbers without thousands separators
  TABLE matches the database table name, ASCII case ignored.

Diff options (besides --no-deleted, --no-separators, --tables, --json,
--format, -o; formats text, json, csv, html, xlsx):
  --sort COL          order by the change of COL, largest growth first: total
                      (default), data_size, index_size, blob_size,
                      record_count, deleted_size, deleted_count, disk_bytes,
                      free_bytes; or name, object (ascending)
  --changed           leave out the tables without any change

The report lists one row per table: "Таблица", "Объект 1С" (the configuration
object that owns the table), "Всего" (data + indexes + blobs), "Размер данных",
"Размер индексов", "Размер блобов", "Размер удал-х", "Кол-во удал-х",
"Кол-во записей" and "Размер записи". Tables of one object are gathered under a
group row that carries their sums; rows are sorted by "Всего", largest first.
Sizes are bytes. Progress goes to standard error when it is a terminal.

Exit status: 0 done; 1 the file could not be analysed (the reason is printed
on standard error; "Ошибка чтения БД" for a file that is not a database);
2 bad usage.
)";
}

std::optional<TOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    TOptions o;
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    std::size_t i = 0;
    const std::string& cmd = args[i++];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        o.Command = TCommand::Help;
        return o;
    }
    if (cmd == "--version") {
        o.Command = TCommand::Version;
        return o;
    }
    if (cmd == "report") o.Command = TCommand::Report;
    else if (cmd == "fields") o.Command = TCommand::Fields;
    else if (cmd == "make-demo") o.Command = TCommand::MakeDemo;
    else if (cmd == "diff") o.Command = TCommand::Diff;
    else {
        error = "unknown command: " + cmd;
        return std::nullopt;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = std::string("option ") + what + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") { o.Command = TCommand::Help; return o; }
        if (o.Command == TCommand::Diff) {
            if (!ParseDiffOption(args, i, o, error)) return std::nullopt;
            continue;
        }
        const bool report = o.Command == TCommand::Report, fields = o.Command == TCommand::Fields;
        if ((report || fields) && (a == "--top" || a.starts_with("--top="))) {
            std::string v;
            if (a.size() > 5 && a[5] == '=') v = a.substr(6);
            else if (auto x = value("--top")) v = *x;
            else return std::nullopt;
            char* end = nullptr;
            const unsigned long n = v.empty() || v[0] == '-' ? 0 : std::strtoul(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || *end != '\0' || n > 100000) {
                error = "--top needs a number from 0 to 100000: " + v;
                return std::nullopt;
            }
            o.Top = static_cast<uint32_t>(n);
            continue;
        }
        if (fields && a == "--json") { o.Format = "json"; continue; }
        if (fields && a == "--no-separators") { o.Separate = false; continue; }
        if (report && a == "--fields") { o.WithFields = true; continue; }
        if (fields && !a.empty() && a[0] != '-' && !o.File.empty() && o.Table.empty()) { o.Table = a; continue; }
        if (o.Command == TCommand::Report && a == "--no-deleted") o.AnalyseDeleted = false;
        else if (o.Command == TCommand::Report && a == "--no-separators") o.Separate = false;
        else if (o.Command == TCommand::Report && a == "--tables") o.Tables = true;
        else if (o.Command == TCommand::Report && a == "--free") o.Free = true;
        else if (o.Command == TCommand::Report && a == "--json") o.Format = "json";
        else if (o.Command == TCommand::Report && (a == "--format" || a.starts_with("--format="))) {
            if (a.size() > 8 && a[8] == '=') o.Format = a.substr(9);
            else if (auto v = value("--format")) o.Format = *v;
            else return std::nullopt;
            if (o.Format != "text" && o.Format != "json" && o.Format != "csv" && o.Format != "html" &&
                o.Format != "rtf" && o.Format != "xlsx" && o.Format != "svg") {
                error = "unknown format: " + o.Format;
                return std::nullopt;
            }
        } else if (o.Command == TCommand::Report && (a == "--measure" || a.starts_with("--measure="))) {
            if (a.size() > 9 && a[9] == '=') o.Measure = a.substr(10);
            else if (auto v = value("--measure")) o.Measure = *v;
            else return std::nullopt;
            if (o.Measure != "total" && o.Measure != "disk" && o.Measure != "blob") {
                error = "unknown measure: " + o.Measure;
                return std::nullopt;
            }
        } else if (o.Command == TCommand::Report && (a == "--separator" || a.starts_with("--separator="))) {
            if (a.size() > 11 && a[11] == '=') o.Separator = a.substr(12);
            else if (auto v = value("--separator")) o.Separator = *v;
            else return std::nullopt;
            if (o.Separator == "tab") o.Separator = "\t";
            // One character that cannot be part of a quoted cell or a line end.
            if (o.Separator.size() != 1 || o.Separator == "\"" || o.Separator == "\r" || o.Separator == "\n") {
                error = "bad separator: " + o.Separator + " (one character such as , or ;)";
                return std::nullopt;
            }
        } else if (o.Command == TCommand::Report && (a == "-o" || a == "--output")) {
            if (auto v = value("-o")) o.Output = *v;
            else return std::nullopt;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            error = "unknown option: " + a;
            return std::nullopt;
        } else if (o.File.empty()) {
            o.File = a;
        } else {
            error = "unexpected argument: " + a;
            return std::nullopt;
        }
    }
    if (o.Command == TCommand::Diff && !ValidDiffOptions(o, error)) return std::nullopt;
    if (o.File.empty()) {
        error = "no database file given";
        return std::nullopt;
    }
    if (o.Command == TCommand::Fields && o.Table.empty()) {
        error = "no table given";
        return std::nullopt;
    }
    if (o.WithFields && o.Format != "json") {
        error = "--fields needs --json";
        return std::nullopt;
    }
    return o;
}

} // namespace morvane::cli
