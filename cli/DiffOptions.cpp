#include "DiffOptions.h"

#include "Diff.h"

namespace morvane::cli {

bool ParseDiffOption(const std::vector<std::string>& args, std::size_t& i, TOptions& o, std::string& error) {
    const std::string& a = args[i];
    auto value = [&](std::string_view name, std::string& into) {
        const std::string eq = std::string(name) + "=";
        if (a.starts_with(eq)) {
            into = a.substr(eq.size());
            return true;
        }
        if (i + 1 >= args.size()) {
            error = "option " + std::string(name) + " needs a value";
            return false;
        }
        into = args[++i];
        return true;
    };
    if (a == "--no-deleted") o.AnalyseDeleted = false;
    else if (a == "--no-separators") o.Separate = false;
    else if (a == "--tables") o.Tables = true;
    else if (a == "--changed") o.ChangedOnly = true;
    else if (a == "--json") o.Format = "json";
    else if (a == "--format" || a.starts_with("--format=")) {
        if (!value("--format", o.Format)) return false;
        if (o.Format != "text" && o.Format != "json" && o.Format != "csv" && o.Format != "html" && o.Format != "xlsx") {
            error = "unknown format for diff: " + o.Format;
            return false;
        }
    } else if (a == "--sort" || a.starts_with("--sort=")) {
        if (!value("--sort", o.Sort)) return false;
        if (!diff::ParseSortKey(o.Sort)) {
            error = "unknown sort column: " + o.Sort;
            return false;
        }
    } else if (a == "-o" || a == "--output") {
        if (!value(a, o.Output)) return false;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
        error = "unknown option: " + a;
        return false;
    } else if (o.File.empty()) {
        o.File = a;
    } else if (o.File2.empty()) {
        o.File2 = a;
    } else {
        error = "unexpected argument: " + a;
        return false;
    }
    return true;
}

bool ValidDiffOptions(const TOptions& o, std::string& error) {
    if (o.File.empty() || o.File2.empty()) {
        error = "diff needs OLD and NEW";
        return false;
    }
    return true;
}

} // namespace morvane::cli
