/*
 * Turns the command line into options for the database generator. Arguments are handled from left
 * to right, so a later option replaces an earlier one, including the values a preset has set. Bad
 * input and the help request both leave by throwing EUsage with the text to show. Checks that
 * depend on several options wait until the loop has ended.
 */
#include "bench/bigdb/BigDbOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace morvane::bench {

namespace {

uint64_t ParseCount(const std::string& flag, const std::string& text) {
    uint64_t v = 0;
    // Underscores and commas are allowed as digit separators: 20_000_000.
    std::string digits;
    for (char c : text)
        if (c != '_' && c != ',') digits.push_back(c);
    const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The whole text must be consumed, so "12x" is refused, as are a minus sign and a number too
    // large for 64 bits. Text made of separators alone leaves no digits and fails too.
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty())
        throw EUsage(flag + ": not a whole number: " + text);
    return v;
}

double ParsePercent(const std::string& flag, const std::string& text) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Trailing characters are refused: "10%" uses 2 of its 3 characters. The range test is written
    // as a negation so that NaN, which fails every comparison, is refused as well.
    if (used != text.size() || !(v >= 0 && v <= 100)) throw EUsage(flag + ": expected 0..100: " + text);
    return v;
}

// Sets just the table, record and configuration figures. Other options, such as the deleted share
// or the seed, keep what they had.
void ApplyPreset(BigDbOptions& o, const std::string& name) {
    o.preset = name;
    if (name == "big") {
        o.tables = 3000;
        o.records = 20'000'000;
        o.configObjects = 3000;
        o.configBytes = 0;
    } else if (name == "huge-config") {
        o.tables = 0;
        o.records = 300'000;
        o.configObjects = 10'000;
        o.configBytes = 200ull << 20;
    } else {
        throw EUsage("--preset: big or huge-config, not " + name);
    }
}

} // namespace

std::string BigDbUsage() {
    return "usage: make-big-db FILE [--preset big|huge-config] [--tables N] [--records M] [--deleted PCT]\n"
           "                   [--config-objects K] [--config-mb MB] [--layout newer|older]\n"
           "                   [--page-size BYTES] [--record-bytes B] [--seed S] [--dry-run]\n"
           "Writes a synthetic database FILE (sparse where pages are empty).\n"
           "  --preset big          3000 tables, 20000000 records, 10 % deleted, 3000 objects (default)\n"
           "  --preset huge-config  10000 objects packing to about 200 MB in CONFIG, every object table,\n"
           "                        300000 records\n"
           "  --tables 0     every table of the configuration's objects\n"
           "  --config-mb 0  object files of plain size (a few attributes each)\n"
           "  --record-bytes mean record length over all records (default 135)\n"
           "Options after --preset override it.\n";
}

BigDbOptions ParseBigDbOptions(const std::vector<std::string>& args) {
    BigDbOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option. The next
        // argument is taken as it is, even if it starts with a dash.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw EUsage(a + " needs a value");
            return args[++i];
        };
        if (a == "--preset")
            ApplyPreset(o, value());
        else if (a == "--tables")
            o.tables = ParseCount(a, value());
        else if (a == "--records")
            o.records = ParseCount(a, value());
        else if (a == "--deleted")
            o.deletedPercent = ParsePercent(a, value());
        else if (a == "--config-objects")
            o.configObjects = ParseCount(a, value());
        else if (a == "--config-mb")
            o.configBytes = ParseCount(a, value()) << 20;
        else if (a == "--seed")
            o.seed = ParseCount(a, value());
        else if (a == "--record-bytes")
            o.recordBytes = ParseCount(a, value());
        else if (a == "--dry-run")
            o.dryRun = true;
        else if (a == "--page-size") {
            const uint64_t p = ParseCount(a, value());
            // A power of two shares no bit with the number below it: 8192 & 8191 is 0, while 12288
            // & 12287 is 8192. The upper limit also keeps the cast below from losing bits.
            if (p < 4096 || p > 65536 || (p & (p - 1))) throw EUsage("--page-size: a power of two, 4096..65536");
            o.pageSize = uint32_t(p);
        } else if (a == "--layout") {
            const std::string& l = value();
            if (l != "newer" && l != "older") throw EUsage("--layout: newer or older");
            o.newerLayout = l == "newer";
        } else if (a == "-h" || a == "--help") {
            throw EUsage(BigDbUsage());
        } else if (!a.empty() && a[0] == '-') {
            throw EUsage("unknown option " + a + "\n" + BigDbUsage());
        } else if (o.file.empty()) {
            o.file = a;
        } else {
            throw EUsage("one FILE only\n" + BigDbUsage());
        }
    }
    // A dry run needs no target file.
    if (o.file.empty() && !o.dryRun) throw EUsage(BigDbUsage());
    // Done after the loop so that the order of --layout and --page-size does not matter; the older
    // layout overrides a given page size.
    if (!o.newerLayout) o.pageSize = 4096;
    return o;
}

uint64_t DeleteEvery(double percent) {
    if (percent <= 0) return 0;
    // Rounded to a whole step, so the real share can differ: 10 gives every 10th, 30 gives every
    // 3rd, and 80 gives 1, which is every record. The lower bound keeps a percentage above 200
    // from yielding 0, the value for no deletions.
    return std::max<uint64_t>(1, uint64_t(std::llround(100.0 / percent)));
}

} // namespace morvane::bench
