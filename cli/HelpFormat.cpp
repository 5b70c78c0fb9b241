// The help of morvane-cli as CLI11 writes it, with the usage lines of the
// program: a command's positional arguments are checked after the parse (to
// name what is missing in the program's words), so CLI11 would show them as
// optional.
#include "cli/CommandLine.h"

#include <memory>
#include <sstream>

namespace morvane::cli {

namespace {

class THelpFormat : public CLI::Formatter {
public:
    THelpFormat(std::string usage, std::string heading) : Usage(std::move(usage)), Heading(std::move(heading)) {
        column_width(24);
    }
    std::string make_usage(const CLI::App*, std::string) const override { return Usage + "\n"; }
    // A command inside the whole program's help: its usage line as a heading,
    // then its description, arguments and options, not indented further (so
    // that help2man's manual page keeps them apart).
    std::string make_expanded(const CLI::App* sub) const override {
        std::string out = "\n" + Heading + ":\n";
        std::istringstream about(sub->get_description());
        for (std::string line; std::getline(about, line);) out += "  " + line + "\n";
        out += "\n";
        for (const CLI::Option* opt : sub->get_options([](const CLI::Option* o) { return o->get_positional(); }))
            out += make_option(opt, true);
        for (const CLI::Option* opt :
             sub->get_options([sub](const CLI::Option* o) { return o->nonpositional() && o != sub->get_help_ptr(); }))
            out += make_option(opt, false);
        return out;
    }

private:
    std::string Usage, Heading;
};

} // namespace

void AddHelpFlag(CLI::App& app, TOptions& o, TCommand which) {
    // The help flag CLI11 knows as such (left out of the commands' lists in
    // the whole help), answered where it stands.
    app.set_help_flag("-h,--help", "print this help and exit")
        ->trigger_on_parse()
        ->each([&o, which](const std::string&) {
            o.Command = TCommand::Help;
            o.HelpFor = which;
            throw EStop{};
        });
}

void SetUsage(CLI::App& app, std::string usage, std::string heading) {
    app.formatter(std::make_shared<THelpFormat>(std::move(usage), std::move(heading)));
}

} // namespace morvane::cli
