#pragma once
// The pieces the subcommands of morvane-cli are declared with (CLI11): every
// option acts where it stands on the command line, so that the last of
// --json and --format wins, a bad value is named before anything after it,
// and --help stops the parsing wherever it comes.
#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>

#include "cli/Options.h"

namespace morvane::cli {

// A usage fault in the program's own words; the parse ends with exit status 2.
struct EUsage : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// --help, help or --version: nothing after it is read.
struct EStop {};

// A switch without a value.
inline CLI::Option* Flag(CLI::App& app, const std::string& name, const std::string& help, std::function<void()> take) {
    // --name=VALUE is no switch: CLI11 would read the value as true or false.
    return app.add_flag_callback(name, std::move(take), help)->trigger_on_parse()->disable_flag_override();
}

// An option with one value (--name V or --name=V), checked by take, which
// throws EUsage for a value it refuses.
inline CLI::Option* Value(CLI::App& app, const std::string& name, const std::string& meta, const std::string& help,
                          const std::function<void(const std::string&)>& take) {
    return app.add_option_function<std::string>(name, take, help)->type_name(meta)->trigger_on_parse();
}

// -h, --help of a command: the help of that command.
void AddHelpFlag(CLI::App& app, TOptions& o, TCommand which);

// The format of the help: the usage lines written out (FILE and TABLE are
// needed, however the parser is told), and each command under its own line
// in the whole program's help.
void SetUsage(CLI::App& app, std::string usage, std::string heading);

// "diff OLD NEW" and its options.
CLI::App& AddDiffCommand(CLI::App& main, TOptions& o);

} // namespace morvane::cli
