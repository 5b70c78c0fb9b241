// The command line of morvane-cli: what a good command line sets, and the
// exact message of every usage fault (main prints it and exits with 2).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Options.h"

using namespace morvane::cli;

namespace {

// Turns a line into arguments by splitting at white space, so no argument in the tables below can
// hold a space. The shell is not involved: a lone quotation mark stays an ordinary character, as
// the separator case needs.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    // Two single quotes stand for an empty argument, which splitting at white space could never
    // produce.
    for (std::string w; in >> w;) out.push_back(w == "''" ? "" : w);
    return out;
}

// Starts from default options, so a case names only what its command line changes. All other
// fields are then expected to keep their defaults, which also catches an option that sets more
// than it should.
TOptions With(TCommand c, const std::string& file, const std::function<void(TOptions&)>& more = {}) {
    TOptions o;
    o.Command = c;
    o.File = file;
    // An empty std::function would throw when called, and most of the plain cases pass none.
    if (more) more(o);
    return o;
}

// Compares field by field, so a failure shows which option differs. A field added to TOptions must
// be added here too, or no case will notice a wrong value in it.
void ExpectSame(const TOptions& want, const TOptions& got, const char* line) {
    SCOPED_TRACE(line);
    // Cast to int so that a failure prints the commands as plain numbers.
    EXPECT_EQ(static_cast<int>(want.Command), static_cast<int>(got.Command));
    EXPECT_EQ(static_cast<int>(want.HelpFor), static_cast<int>(got.HelpFor));
    EXPECT_EQ(want.File, got.File);
    EXPECT_EQ(want.File2, got.File2);
    EXPECT_EQ(want.Table, got.Table);
    EXPECT_EQ(want.AnalyseDeleted, got.AnalyseDeleted);
    EXPECT_EQ(want.Separate, got.Separate);
    EXPECT_EQ(want.Tables, got.Tables);
    EXPECT_EQ(want.Free, got.Free);
    EXPECT_EQ(want.Format, got.Format);
    EXPECT_EQ(want.Separator, got.Separator);
    EXPECT_EQ(want.Output, got.Output);
    EXPECT_EQ(want.Measure, got.Measure);
    EXPECT_EQ(want.Sort, got.Sort);
    EXPECT_EQ(want.ChangedOnly, got.ChangedOnly);
    EXPECT_EQ(want.WithFields, got.WithFields);
    EXPECT_EQ(want.Top, got.Top);
    EXPECT_EQ(want.Force, got.Force);
}

} // namespace

// Each line must parse without a fault and give exactly the options beside it. The files are never
// opened, so the paths are made up.
TEST(CliOptions, GoodCommandLines) {
    using C = TCommand;
    // The cases also fix what is easily broken. A value may follow its option as the next word or
    // after "=". Options may stand before or after the file. A repeated option keeps its last
    // value, so --measure=disk --measure blob gives blob. A lone "-" is a file name, and "tab"
    // becomes a real tab character. Words after --version or help are ignored, even an unknown
    // option. 0 and 100000 are both allowed for --top.
    const struct {
        const char* Line;
        TOptions Want;
    } cases[] = {
        {"report a.1CD", With(C::Report, "a.1CD")},
        {"report --no-deleted a.1CD --no-separators --tables --free",
         With(C::Report, "a.1CD",
              [](TOptions& o) { o.AnalyseDeleted = false, o.Separate = false, o.Tables = true, o.Free = true; })},
        // The last of --json and --format wins, whichever comes first.
        {"report a.1CD --format csv --json", With(C::Report, "a.1CD", [](TOptions& o) { o.Format = "json"; })},
        {"report a.1CD --json --format=csv", With(C::Report, "a.1CD", [](TOptions& o) { o.Format = "csv"; })},
        {"report a.1CD --format svg --measure=disk --measure blob -o m.svg",
         With(C::Report, "a.1CD", [](TOptions& o) { o.Format = "svg", o.Measure = "blob", o.Output = "m.svg"; })},
        {"report a.1CD --output out.html", With(C::Report, "a.1CD", [](TOptions& o) { o.Output = "out.html"; })},
        {"report a.1CD -o -", With(C::Report, "a.1CD", [](TOptions& o) { o.Output = "-"; })},
        {"report - ", With(C::Report, "-")},
        // A path from the root of the current drive on Windows, or one that
        // looks like a Windows-style switch, is a file on every system.
        {"report /data/base.1CD", With(C::Report, "/data/base.1CD")},
        {"report /json", With(C::Report, "/json")},
        {"report a.1CD -o /out.json", With(C::Report, "a.1CD", [](TOptions& o) { o.Output = "/out.json"; })},
        {"fields /a.1CD /T", With(C::Fields, "/a.1CD", [](TOptions& o) { o.Table = "/T"; })},
        {"make-demo /demo.1CD --force", With(C::MakeDemo, "/demo.1CD", [](TOptions& o) { o.Force = true; })},
        {"report a.1CD --format csv --separator tab",
         With(C::Report, "a.1CD", [](TOptions& o) { o.Format = "csv", o.Separator = "\t"; })},
        {"report a.1CD --separator=;", With(C::Report, "a.1CD", [](TOptions& o) { o.Separator = ";"; })},
        {"report a.1CD --json --fields --top 0",
         With(C::Report, "a.1CD", [](TOptions& o) { o.Format = "json", o.WithFields = true, o.Top = 0; })},
        {"fields a.1CD _Reference33", With(C::Fields, "a.1CD", [](TOptions& o) { o.Table = "_Reference33"; })},
        {"fields --json a.1CD --top=100000 T --no-separators",
         With(C::Fields, "a.1CD",
              [](TOptions& o) { o.Table = "T", o.Format = "json", o.Top = 100000, o.Separate = false; })},
        // A command's name where a file or table is expected is that file or table.
        {"fields a.1CD report", With(C::Fields, "a.1CD", [](TOptions& o) { o.Table = "report"; })},
        {"report diff", With(C::Report, "diff")},
        {"diff old.json new.1CD", With(C::Diff, "old.json", [](TOptions& o) { o.File2 = "new.1CD"; })},
        {"diff a b --sort=record_count --changed --tables --no-deleted --no-separators --format xlsx -o d.xlsx",
         With(C::Diff, "a",
              [](TOptions& o) {
                  // Commas join the assignments into one expression; they run from left to right,
                  // and each sets a field of its own.
                  o.File2 = "b", o.Sort = "record_count", o.ChangedOnly = true, o.Tables = true,
                  o.AnalyseDeleted = false;
                  o.Separate = false, o.Format = "xlsx", o.Output = "d.xlsx";
              })},
        {"diff a b --sort name --json",
         With(C::Diff, "a", [](TOptions& o) { o.File2 = "b", o.Sort = "name", o.Format = "json"; })},
        {"make-demo demo.1CD", With(C::MakeDemo, "demo.1CD")},
        {"--version", With(C::Version, "")},
        {"--version report", With(C::Version, "")},
        {"--help", With(C::Help, "")},
        {"-h", With(C::Help, "")},
        {"help whatever --bogus", With(C::Help, "")},
        // A command's own help, asked for anywhere before a fault (the help
        // says nothing of the files).
        {"report --help", With(C::Help, "", [](TOptions& o) { o.HelpFor = TCommand::Report; })},
        {"report a.1CD -h --format pdf", With(C::Help, "", [](TOptions& o) { o.HelpFor = TCommand::Report; })},
        {"diff --help", With(C::Help, "", [](TOptions& o) { o.HelpFor = TCommand::Diff; })},
        {"fields x -h", With(C::Help, "", [](TOptions& o) { o.HelpFor = TCommand::Fields; })},
        {"make-demo --help", With(C::Help, "", [](TOptions& o) { o.HelpFor = TCommand::MakeDemo; })},
    };
    // Parses each line and then compares the whole option set, with the line as the trace text.
    for (const auto& c : cases) {
        std::string error;
        const auto got = ParseOptions(Words(c.Line), error);
        // Has to stop here on a fault, since the next line dereferences the result. The parser's
        // message is printed with the line that caused it.
        ASSERT_TRUE(got) << c.Line << ": " << error;
        ExpectSame(c.Want, *got, c.Line);
    }
}

// A faulty line must give no options and the exact message. Words are read from left to right and
// the first fault wins: --format pdf --help complains about the format, while -h --format pdf in
// the test above shows the help.
TEST(CliOptions, UsageFaultsAreNamedInTheProgramsWords) {
    // An option that needs a value takes the next word whatever it looks like: --format --json
    // reports --json as the format, and --top -1 reports -1. Only a missing word gives "needs a
    // value"; an empty one after "=" is judged as a value. A switch such as --json takes no value,
    // so --json=1 is unknown. Whether --fields has its --json is judged by the final format, so a
    // later --format csv makes it a fault. An option of another command counts as unknown, as
    // --changed does for report.
    const struct {
        const char* Line;
        const char* Message;
    } cases[] = {
        {"", "no command given"},
        {"foo", "unknown command: foo"},
        {"--bogus report a.1CD", "unknown command: --bogus"},
        {"report", "no database file given"},
        {"report ''", "no database file given"},
        {"report --tables", "no database file given"},
        {"report a.1CD --bogus", "unknown option: --bogus"},
        {"report a.1CD -x", "unknown option: -x"},
        {"report a.1CD --bogus=1", "unknown option: --bogus=1"},
        {"report a.1CD --json=1", "unknown option: --json=1"},
        {"report a.1CD --version", "unknown option: --version"},
        {"report a.1CD --changed", "unknown option: --changed"},
        {"report -- a.1CD", "unknown option: --"},
        {"report a.1CD b.1CD", "unexpected argument: b.1CD"},
        {"report a.1CD diff", "unexpected argument: diff"},
        {"report a.1CD --format pdf", "unknown format: pdf"},
        {"report a.1CD --format=", "unknown format: "},
        {"report --format --json a.1CD", "unknown format: --json"},
        {"report a.1CD --format pdf --help", "unknown format: pdf"},
        {"report a.1CD --format", "option --format needs a value"},
        {"report a.1CD --measure", "option --measure needs a value"},
        {"report a.1CD --separator", "option --separator needs a value"},
        {"report a.1CD --top", "option --top needs a value"},
        {"report a.1CD -o", "option -o needs a value"},
        {"report a.1CD --output", "option -o needs a value"},
        {"report a.1CD --measure pages", "unknown measure: pages"},
        {"report a.1CD --separator ;;", "bad separator: ;; (one character such as , or ;)"},
        {"report a.1CD --separator \"", "bad separator: \" (one character such as , or ;)"},
        {"report a.1CD --separator=", "bad separator:  (one character such as , or ;)"},
        {"report a.1CD --top -1", "--top needs a number from 0 to 100000: -1"},
        {"report a.1CD --top x", "--top needs a number from 0 to 100000: x"},
        {"report a.1CD --top 100001", "--top needs a number from 0 to 100000: 100001"},
        {"report a.1CD --top=5x", "--top needs a number from 0 to 100000: 5x"},
        {"report a.1CD --top=", "--top needs a number from 0 to 100000: "},
        {"report a.1CD --fields", "--fields needs --json"},
        {"report a.1CD --json --fields --format csv", "--fields needs --json"},
        {"fields", "no database file given"},
        {"fields a.1CD", "no table given"},
        {"fields a.1CD --json", "no table given"},
        {"fields a.1CD T U", "unexpected argument: U"},
        {"fields a.1CD T -o out.txt", "unknown option: -o"},
        {"fields a.1CD T --format json", "unknown option: --format"},
        {"fields a.1CD T --fields", "unknown option: --fields"},
        {"fields a.1CD T --top 1e3", "--top needs a number from 0 to 100000: 1e3"},
        {"diff", "diff needs OLD and NEW"},
        {"diff a.1CD", "diff needs OLD and NEW"},
        {"diff a b c", "unexpected argument: c"},
        {"diff a b --free", "unknown option: --free"},
        {"diff a b --top 3", "unknown option: --top"},
        {"diff a b --sort size", "unknown sort column: size"},
        {"diff a b --sort=", "unknown sort column: "},
        {"diff a b --sort", "option --sort needs a value"},
        {"diff a b --format rtf", "unknown format for diff: rtf"},
        {"diff a b --format svg", "unknown format for diff: svg"},
        {"diff a b --format", "option --format needs a value"},
        {"diff a b -o", "option -o needs a value"},
        {"diff a b --output", "option --output needs a value"},
        {"make-demo", "no database file given"},
        {"make-demo a b", "unexpected argument: b"},
        {"make-demo a --json", "unknown option: --json"},
    };
    // Goes on after a failure, so one run shows all messages that have changed.
    for (const auto& c : cases) {
        std::string error;
        const auto got = ParseOptions(Words(c.Line), error);
        // An empty result is what marks a fault; the message alone does not.
        EXPECT_FALSE(got) << c.Line;
        // Compares the full text, so any rewording in the parser must be made in this table as
        // well. The wording is not uniform: report names -o even when --output was typed, while
        // diff names the option as written.
        EXPECT_EQ(error, c.Message) << c.Line;
    }
}

// Searches for pieces of the help and not for the whole text, so descriptions can be reworded
// freely. The usage lines and option spellings listed here have to stay.
TEST(CliOptions, HelpListsEveryCommandAndOption) {
    // Called without a command, UsageText covers all of them along with the exit status.
    const std::string all = UsageText();
    for (const char* text : {"morvane-cli report FILE [options]", "morvane-cli diff OLD NEW [options]",
                             "morvane-cli fields FILE TABLE [options]", "morvane-cli make-demo FILE", "--version",
                             "--no-deleted", "--separator C", "--measure M", "-o,--output OUT", "--changed",
                             "--sort COL", "--top N", "Exit status: 0 done"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
    // A command's help: its own usage line and options, not the other commands'.
    const std::string diff = UsageText(TCommand::Diff);
    EXPECT_NE(diff.find("Usage: morvane-cli diff OLD NEW [options]"), std::string::npos) << diff;
    EXPECT_NE(diff.find("--sort COL"), std::string::npos);
    // --measure belongs to report, so its absence shows that the options of other commands are
    // left out of the help for diff.
    EXPECT_EQ(diff.find("--measure"), std::string::npos);
    const std::string fields = UsageText(TCommand::Fields);
    EXPECT_NE(fields.find("Usage: morvane-cli fields FILE TABLE [options]"), std::string::npos) << fields;
    // The help for fields has to say that capitals do not matter in a table name, and that this
    // holds for ASCII letters only.
    EXPECT_NE(fields.find("ASCII case ignored"), std::string::npos);
    // fields knows --json but not --format, which the fault table above rejects as unknown, so its
    // help must not offer it.
    EXPECT_EQ(fields.find("--format"), std::string::npos);
}
