// The help of morvane-cli as CLI11 writes it, with the usage lines of the
// program: a command's positional arguments are checked after the parse (to
// name what is missing in the program's words), so CLI11 would show them as
// optional.
#include "CommandLine.h"

#include <memory>

namespace morvane::cli {

namespace {

class THelpFormat : public CLI::Formatter {
public:
    THelpFormat(std::string usage, std::string heading) : Usage(std::move(usage)), Heading(std::move(heading)) {
        column_width(24);
    }
    std::string make_usage(const CLI::App*, std::string) const override { return Usage + "\n"; }
    // A command inside the whole program's help: its usage line instead of its bare name.
    std::string make_expanded(const CLI::App* sub) const override {
        const std::string text = CLI::Formatter::make_expanded(sub);
        const std::size_t end = text.find('\n');
        return Heading + (end == std::string::npos ? "\n" : text.substr(end));
    }

private:
    std::string Usage, Heading;
};

} // namespace

void AddHelpFlag(CLI::App& app, TOptions& o, TCommand which) {
    // The help flag CLI11 knows as such (left out of the commands' lists in
    // the whole help), answered where it stands.
    app.set_help_flag("-h,--help", "print this help and exit")->trigger_on_parse()->each([&o, which](const std::string&) {
        o.Command = TCommand::Help;
        o.HelpFor = which;
        throw EStop{};
    });
}

void SetUsage(CLI::App& app, std::string usage, std::string heading) {
    app.formatter(std::make_shared<THelpFormat>(std::move(usage), std::move(heading)));
}

} // namespace morvane::cli
