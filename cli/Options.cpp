/*
 * Turns the command line into a TOptions or into an error text in the program's own words, and
 * produces the help from the same declarations. TCommandLine builds the CLI11 tree, whose
 * callbacks write into the caller's TOptions and refuse bad values with EUsage. ParseOptions first
 * splits empty "--name=" values, then parses, then lets CheckWhole judge what depends on the
 * complete line. Help and version requests leave the parse early through EStop, which counts as
 * success.
 */
#include "cli/Options.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "cli/CommandLine.h"
#include "cli/DiffOptions.h"

namespace morvane::cli {

namespace {

const char* const kAbout = "morvane-cli - where the space inside a 1C:Enterprise 8 file database (*.1CD) goes\n";

// Shown as the usage part of the whole program's help; each command passes its own usage line to
// SetUsage. A new command has to be added here by hand.
const char* const kUsage = R"(Usage:
  morvane-cli report FILE [options]   analyse FILE (read-only) and print every table's figures
  morvane-cli diff OLD NEW [options]  what changed from OLD to NEW; each is a
                                      database file or a saved --json report
  morvane-cli fields FILE TABLE [options]
                                      one table's fields: attribute, type, bytes in
                                      the records, blobs; and its largest records
  morvane-cli make-demo FILE [--force]
                                      write a demonstration database to FILE
  morvane-cli --help | --version
  morvane-cli COMMAND --help          the options of one command)";

const char* const kFooter = R"(The report lists one row per table: "Таблица", "Объект 1С" (the configuration
object that owns the table), "Всего" (data + indexes + blobs), "Размер данных",
"Размер индексов", "Размер блобов", "Размер удал-х", "Кол-во удал-х",
"Кол-во записей" and "Размер записи". Tables of one object are gathered under a
group row that carries their sums; rows are sorted by "Всего", largest first.
Sizes are bytes. Progress goes to standard error when it is a terminal.

Exit status: 0 done; 1 the file could not be analysed (the reason is printed
on standard error; "Ошибка чтения БД" for a file that is not a database);
2 bad usage.)";

// The match is exact and case-sensitive: "JSON" is not "json".
bool OneOf(std::string_view v, std::initializer_list<std::string_view> known) {
    return std::find(known.begin(), known.end(), v) != known.end();
}

// --top N: the largest records per table (report --fields and fields).
void AddTop(CLI::App& app, TOptions& o) {
    Value(app, "--top", "N", "the N records with the largest blob totals (default 20;\n0 lists none)",
          [&o](const std::string& v) {
              const auto refuse = [&v] { return EUsage("--top needs a number from 0 to 100000: " + v); };
              // strtoul would read empty text as 0 and wrap a negative number around to a large
              // one, so both are refused before it runs.
              if (v.empty() || v[0] == '-') throw refuse();
              char* end = nullptr;
              const unsigned long n = std::strtoul(v.c_str(), &end, 10);
              // The number must reach the end of the text: "20x" stops at the x and is refused. A
              // value too large for unsigned long comes back as the type's maximum, which the
              // 100000 limit refuses as well, so errno need not be read. The limit also makes the
              // cast to uint32_t lossless.
              if (end == nullptr || *end != '\0' || n > 100000) throw refuse();
              o.Top = static_cast<uint32_t>(n);
          });
}

// Declares the report command. The lambdas capture o by reference and run during the parse, so
// each option only records its value; combinations are left to CheckWhole, because the options may
// come in any order.
CLI::App& AddReport(CLI::App& main, TOptions& o) {
    CLI::App& c = *main.add_subcommand("report", "analyse FILE (read-only) and print every table's figures");
    AddHelpFlag(c, o, TCommand::Report);
    SetUsage(c, "Usage: morvane-cli report FILE [options]", "morvane-cli report FILE [options]");
    c.add_option("FILE", o.File, "the database file (*.1CD), opened read-only")->type_name("");
    Flag(c, "--no-deleted",
         "skip the deleted-record scan (faster; the record and\ndeleted-record columns are then left out)",
         [&o] { o.AnalyseDeleted = false; });
    Flag(c, "--no-separators", "print numbers without thousands separators", [&o] { o.Separate = false; });
    Flag(c, "--tables", "print the flat list of tables instead of the grouped tree", [&o] { o.Tables = true; });
    Flag(c, "--free", "add the \"Свободно\" column (free bytes inside each table)", [&o] { o.Free = true; });
    Flag(c, "--flat",
         "with --format xlsx or csv: one row per table with its kind\n(\"Вид\"), object, role and purpose, no group "
         "rows",
         [&o] { o.Flat = true; });
    Flag(c, "--advice",
         "print only the section \"Что можно вернуть\": what a\ncompaction gives back and the causes of growth found",
         [&o] { o.Advice = true; });
    Flag(c, "--json", "same as --format json", [&o] { o.Format = "json"; });
    Value(c, "--format", "FMT",
          "text (default), json, csv, html, rtf, xlsx or svg (the\ntreemap: one rectangle per table, its area the "
          "table's size)",
          [&o](const std::string& v) {
              // The diff command keeps its own, shorter list without rtf and svg, so a new format
              // has to be added to each command that supports it.
              if (!OneOf(v, {"text", "json", "csv", "html", "rtf", "xlsx", "svg"}))
                  throw EUsage("unknown format: " + v);
              o.Format = v;
          });
    Value(c, "--measure", "M",
          "the treemap's sizes: total (\"Всего\", default), disk\n(\"На диске\") or blob (\"Размер блобов\")",
          [&o](const std::string& v) {
              if (!OneOf(v, {"total", "disk", "blob"})) throw EUsage("unknown measure: " + v);
              o.Measure = v;
          });
    Value(c, "-o,--output", "OUT",
          "write the report to OUT instead of standard output\n(xlsx needs a file; by default Export.xlsx)",
          [&o](const std::string& v) { o.Output = v; });
    Value(c, "--separator", "C",
          "CSV cell separator, one character (default \",\"; \";\" for\nspreadsheets of locales that write a decimal "
          "comma;\n\"tab\" for a tab)",
          [&o](const std::string& v) {
              // The word "tab" is translated before the length check, which would otherwise refuse
              // its three characters. The size is counted in bytes, so a character that takes
              // several bytes in UTF-8 is refused too.
              const std::string sep = v == "tab" ? "\t" : v;
              // One character that cannot be part of a quoted cell or a line end.
              if (sep.size() != 1 || sep == "\"" || sep == "\r" || sep == "\n")
                  throw EUsage("bad separator: " + sep + " (one character such as , or ;)");
              o.Separator = sep;
          });
    Flag(c, "--fields",
         "with --json: each table's \"fields\" becomes the array of\nits fields (the number moves to \"field_count\") "
         "and\n"
         "\"top_records\" lists its largest records",
         [&o] { o.WithFields = true; });
    AddTop(c, o);
    return c;
}

// FILE and TABLE are filled in the order they are declared, so swapping the two add_option calls
// would swap their meaning on the command line. Neither is marked as required; CheckWhole reports
// the one that is missing.
CLI::App& AddFields(CLI::App& main, TOptions& o) {
    CLI::App& c = *main.add_subcommand(
        "fields", "one table's fields: attribute, type, bytes in the records,\nblobs; and its largest records");
    AddHelpFlag(c, o, TCommand::Fields);
    SetUsage(c, "Usage: morvane-cli fields FILE TABLE [options]", "morvane-cli fields FILE TABLE [options]");
    c.add_option("FILE", o.File, "the database file (*.1CD), opened read-only")->type_name("");
    c.add_option("TABLE", o.Table, "matches the database table name, ASCII case ignored")->type_name("");
    Flag(c, "--json", "machine-readable output", [&o] { o.Format = "json"; });
    AddTop(c, o);
    Flag(c, "--no-separators", "print numbers without thousands separators", [&o] { o.Separate = false; });
    return c;
}

// FILE goes into the same o.File that the other commands read from, here naming the file to be
// written. It therefore falls under the same "no database file given" check.
CLI::App& AddMakeDemo(CLI::App& main, TOptions& o) {
    CLI::App& c = *main.add_subcommand("make-demo", "write a demonstration database to FILE");
    AddHelpFlag(c, o, TCommand::MakeDemo);
    SetUsage(c, "Usage: morvane-cli make-demo FILE [--force]", "morvane-cli make-demo FILE [--force]");
    c.add_option("FILE", o.File, "the database file to write (a new one)")->type_name("");
    Flag(c, "--force", "replace FILE when it exists (a 1C database never)", [&o] { o.Force = true; });
    return c;
}

// The whole command line bound to o. Unknown options and extra arguments are
// collected (not thrown) so that they are named in the program's words.
struct TCommandLine {
    // Every callback registered here keeps a reference to o, so o must live as long as this object
    // is used for parsing. Settings that subcommands inherit have to be made before the first
    // add_subcommand call.
    explicit TCommandLine(TOptions& o) {
        Main.description(kAbout);
        Main.footer(kFooter);
        Main.allow_extras();
        // Options are --name and -x only: on Windows CLI11 would also take
        // /name as one, and a path from the drive's root ("/Базы/1Cv8.1CD")
        // is a file there. Commands added below inherit the setting.
        Main.allow_windows_style_options(false);
        // Zero commands are allowed so that CheckWhole can report the missing one in the program's
        // words instead of CLI11 throwing.
        Main.require_subcommand(0, 1);
        AddHelpFlag(Main, o, TCommand::Help);
        SetUsage(Main, kUsage, "");
        Flag(Main, "--version", "print the program's version and exit", [&o] {
            o.Command = TCommand::Version;
            throw EStop{};
        });
        // "morvane-cli help": the whole help, whatever follows.
        Main.add_subcommand("help")->group("")->preparse_callback([&o](std::size_t) {
            // Both fields are set before the throw because ParseOptions returns o as it stands
            // when it catches EStop. HelpFor = Help makes UsageText fall through to the whole
            // help.
            o.Command = TCommand::Help;
            o.HelpFor = TCommand::Help;
            throw EStop{};
        });
        // The table pairs each command with its CLI::App, which Main owns; the pointers are valid
        // only as long as Main is. The braces evaluate their elements from left to right, so the
        // commands are added in this order. The array size is fixed at 4 and must grow with a new
        // command.
        Commands = {{{TCommand::Report, &AddReport(Main, o)},
                     {TCommand::Diff, &AddDiffCommand(Main, o)},
                     {TCommand::Fields, &AddFields(Main, o)},
                     {TCommand::MakeDemo, &AddMakeDemo(Main, o)}}};
        for (auto& [command, app] : Commands) {
            app->group("Commands");
            app->allow_extras();
            // Runs when the command's name is met, before its own arguments are processed.
            // o.Command is thus already set if one of them fails, and UsageMessage relies on that
            // to choose its wording.
            app->preparse_callback([&o, command = command](std::size_t) { o.Command = command; });
        }
    }
    // Gives nullptr for values without an entry in the table, such as Help and Version; callers
    // use that to tell a real command from the rest.
    CLI::App* Of(TCommand which) const {
        for (const auto& [command, app] : Commands)
            if (command == which) return app;
        return nullptr;
    }

    CLI::App Main{"", "morvane-cli"};
    std::array<std::pair<TCommand, CLI::App*>, 4> Commands{};
};

// What no option callback could say: the first argument left over, what is
// missing, what goes only together.
void CheckWhole(const TCommandLine& line, const std::vector<std::string>& args, const TOptions& o) {
    // o.Command alone does not prove that a command was typed, so parsed() is asked as well. From
    // here on a null chosen means that no command was given.
    CLI::App* chosen = line.Of(o.Command);
    if (chosen && !chosen->parsed()) chosen = nullptr;
    // Main's own leftovers, apart from those of the command. With "reprot base.1CD" no command was
    // recognised, so "reprot" is reported as an unknown command. A leftover equal to the very
    // first argument is treated the same way even if a command follows it.
    const std::vector<std::string> before = line.Main.remaining();
    if (!before.empty() && (!chosen || before.front() == args.front()))
        throw EUsage("unknown command: " + before.front());
    if (!chosen) throw EUsage("no command given");
    if (const std::vector<std::string> extra = chosen->remaining(); !extra.empty()) {
        const std::string& a = extra.front();
        // A lone "-" is reported as an argument, not as an option, hence the length test.
        throw EUsage((a.size() > 1 && a[0] == '-' ? "unknown option: " : "unexpected argument: ") + a);
    }
    if (!before.empty()) throw EUsage("unexpected argument: " + before.front());
    if (o.Command == TCommand::Diff) {
        // Diff is checked ahead of the general file test so that its message names both OLD and
        // NEW.
        std::string error;
        if (!ValidDiffOptions(o, error)) throw EUsage(error);
    }
    if (o.File.empty()) throw EUsage("no database file given");
    if (o.Command == TCommand::Fields && o.Table.empty()) throw EUsage("no table given");
    // Tested only now because --json may come after --fields on the line. These two options are
    // the only ones tied to a format here; --flat, --measure and --separator are accepted with any
    // format.
    if (o.WithFields && o.Format != "json") throw EUsage("--fields needs --json");
    if (o.Advice && o.Format != "text") throw EUsage("--advice prints text only (the JSON report has \"advice\")");
}

// A CLI11 fault in the program's words: a value-taking option at the end of
// the line is the one without its value.
std::string UsageMessage(const CLI::ParseError& e, const std::vector<std::string>& args, const TOptions& o) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && !args.empty()) {
        std::string last = args.back();
        if (last.ends_with("=")) last.pop_back(); // --format= with nothing after it
        // Outside diff, both spellings are reported under the short name -o. For diff the next
        // line names the option as it was typed.
        if (o.Command != TCommand::Diff && (last == "-o" || last == "--output")) return "option -o needs a value";
        if (last.starts_with("-") && last.find('=') == std::string::npos) return "option " + last + " needs a value";
        // A switch given a value (--json=1): CLI11 names the switch first.
        const std::string_view what = e.what();
        for (const std::string& a : args) {
            const std::size_t eq = a.find('=');
            if (!a.starts_with("--") || eq == std::string::npos) continue;
            // For "--json=1" the "=" is at index 6, so substr(2, 4) yields "json". The character
            // after the name in CLI11's message must be a space or a colon; otherwise a name that
            // is only the beginning of the reported switch would match.
            const std::string_view name = std::string_view(a).substr(2, eq - 2);
            if (what.starts_with(name) && what.size() > name.size() &&
                (what[name.size()] == ' ' || what[name.size()] == ':'))
                return "unknown option: " + a;
        }
    }
    return e.what();
}

// "--format=" says the value is empty, where CLI11 would take the next
// argument: the option and an empty value, so that the option's check names it.
std::vector<std::string> EmptyValuesSplit(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& a : args) {
        // The first "=" must also be the last character: "--format=" becomes "--format" and "",
        // while "--format=a=" passes unchanged. Only the listed options are split, and their
        // callbacks refuse an empty value. A new option that needs this treatment has to be added
        // to the list.
        if (a.size() > 3 && a.starts_with("--") && a.find('=') == a.size() - 1 &&
            OneOf(std::string_view(a).substr(0, a.size() - 1),
                  {"--format", "--measure", "--separator", "--top", "--sort"})) {
            out.push_back(a.substr(0, a.size() - 1));
            out.emplace_back();
        } else {
            out.push_back(a);
        }
    }
    return out;
}

} // namespace

// Nothing is parsed here: scratch exists only because the constructor needs a TOptions to bind to.
// A command from the table gives its own help; any other value gives the whole help, in which
// AppFormatMode::All expands every listed command.
std::string UsageText(TCommand which) {
    TOptions scratch;
    TCommandLine line(scratch);
    if (const CLI::App* command = line.Of(which)) return command->help("morvane-cli");
    return line.Main.help("", CLI::AppFormatMode::All);
}

// On failure the result is nullopt and error holds the message; on success error is left
// untouched, so test the result and not the text.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& given, std::string& error) {
    const std::vector<std::string> args = EmptyValuesSplit(given);
    // Declared before line, whose callbacks refer to it, so that it is destroyed after them.
    TOptions o;
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    TCommandLine line(o);
    try {
        line.Main.parse(std::vector<std::string>(args.rbegin(), args.rend())); // CLI11 takes them last first
        // Reached only if the parse ran to its end. It must stay inside the try block, since it
        // reports through EUsage like the option callbacks.
        CheckWhole(line, args, o);
    } catch (const EStop&) {
        // Help or version was requested: o already carries the command, and CheckWhole is skipped,
        // so "report --help" succeeds without a file.
        return o;
    } catch (const EUsage& e) {
        error = e.what();
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // Uses the split arguments that CLI11 was given, not the original ones, so that the last
        // argument is the one the parser saw.
        error = UsageMessage(e, args, o);
        return std::nullopt;
    }
    return o;
}

} // namespace morvane::cli
