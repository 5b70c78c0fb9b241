#pragma once
// Command line of morvane-cli.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane::cli {

enum class TCommand { Report, MakeDemo, Help, Version, Diff, Fields };

struct TOptions {
    TCommand Command = TCommand::Help;
    TCommand HelpFor = TCommand::Help; // with Help: the command whose help was asked for (Help: the whole program's)
    std::string File;
    bool AnalyseDeleted = true;
    bool Separate = true;
    bool Tables = false; // flat table list instead of the tree
    bool Free = false;   // the "Свободно" column
    bool Advice = false; // --advice: only the section "Что можно вернуть"
    std::string Format = "text";
    std::string Separator = ",";   // --separator: between CSV cells
    std::string Output;            // -o; empty: standard output (or the export's default name for binary formats)
    std::string Measure = "total"; // --measure: what the treemap's areas show (total, disk, blob)
    // diff OLD NEW: File is OLD, File2 NEW.
    std::string File2;
    std::string Sort = "total"; // --sort: a figure key, "name" or "object"
    bool ChangedOnly = false;   // --changed: leave out tables without any change
    bool WithFields = false;    // report --json --fields: each table's fields and largest records
    std::string Table;          // fields FILE TABLE
    uint32_t Top = 20;          // --top N: largest records per table
    bool Force = false;         // make-demo --force: replace an existing file (never a database)
};

// Parses argv after the program name; on a usage error returns none and sets error.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
// The help of the whole program (every command with its options), or of one command.
std::string UsageText(TCommand which = TCommand::Help);

} // namespace morvane::cli
