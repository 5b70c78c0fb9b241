/*
 * Builds a repeatable result tree for the sorting benchmarks. FillRowTree adds a fixed set of
 * platform tables, then object after object with a drawn kind, table count and sizes, until its
 * own node count reaches the requested number. All draws come from one seeded generator, so
 * adding, removing or moving a draw changes everything generated after it. NodesOf flattens a
 * finished tree so that a caller can compare its nodes before and after a sort.
 */
#include "bench/sort/RowTreeSample.h"

#include <algorithm>
#include <random>
#include <string>

#include "bench/bigdb/Names.h"

namespace morvane::bench {

namespace {

struct Kind {
    const char* collection;
    const char* table;
    int tablesLo, tablesHi; // tables per object, tabular sections included
};

const Kind kKinds[] = {
    {"Справочники", "_Reference", 1, 3},        {"Документы", "_Document", 1, 5}, {"РегистрыСведений", "_InfoRg", 1, 1},
    {"РегистрыНакопления", "_AccumRg", 2, 3},   {"Перечисления", "_Enum", 1, 1},  {"Константы", "_Const", 1, 1},
    {"ПланыВидовХарактеристик", "_Chrc", 1, 2}, {"ПланыОбмена", "_Node", 1, 1},
};

} // namespace

void FillRowTree(TRowTree& tree, std::size_t rows, uint64_t seed) {
    std::mt19937_64 rng(seed);
    // The median is e^6, about 400 records, with a long tail that is cut at 50 million below. The
    // standard does not fix this distribution's algorithm, so a seed may give other sizes with
    // another standard library.
    std::lognormal_distribution<double> records(6.0, 2.5);
    std::size_t nodes = 0;
    uint64_t number = 1;
    auto add = [&](const std::string& table, const std::string& object, const std::string& owner) {
        TRowRecord r;
        r.TableName = table;
        r.ObjectName = object;
        r.RecordLength = 20 + rng() % 600;
        r.RecordCount = uint64_t(std::min(records(rng), 5e7));
        r.DeletedCount = r.RecordCount / (2 + rng() % 40);
        r.DeletedSize = r.DeletedCount * r.RecordLength;
        r.DataSize = r.RecordCount * r.RecordLength;
        r.IndexSize = r.DataSize / (1 + rng() % 4) + 8192;
        r.BlobSize = rng() % 5 == 0 ? r.RecordCount * (rng() % 3000) : 0;
        r.FreeSize = r.DeletedSize;
        // For an object of three tables the count grows by 1, 2 and 1: the group row, its copy and
        // the two further tables.
        TRowNode& n = tree.AddTableRow(r, owner);
        // A second row under a parent turns it into a group with a copy of itself.
        nodes += n.Parent && n.Parent->Children.size() == 2 ? 2 : 1;
    };
    // The platform's own tables carry no object name.
    for (const char* t : {"CONFIG", "CONFIGSAVE", "PARAMS", "FILES", "DBSCHEMA", "V8USERS", "_SYSTEMSETTINGS",
                          "_COMMONSETTINGS", "_REPSETTINGS", "_FRMDTSETTINGS", "_USERSWORKHISTORY"})
        add(t, "", "");
    // add() counts the rows it makes in nodes.
    uint64_t object = 0;
    // The inner loop checks the limit too, so the last object may be cut short; a row that opens a
    // group can still pass the limit by one.
    while (nodes < rows) {
        const Kind& k = kKinds[rng() % std::size(kKinds)];
        const std::string name = std::string(k.collection) + "." + ObjectName(object);
        const std::string key = k.table + std::to_string(number++);
        const int tables = k.tablesLo + int(rng() % uint64_t(k.tablesHi - k.tablesLo + 1));
        add(key, name, "");
        for (int i = 1; i < tables && nodes < rows; ++i) {
            if (std::string(k.table) == "_Document" || std::string(k.table) == "_Reference") {
                // Has to come before the string named `object` below, which hides the counter.
                // With at most four sections per object, the factor 7 keeps the word numbers of
                // different objects apart.
                const std::string section = Word(object * 7 + uint64_t(i));
                std::string table = key;
                table += "_VT" + std::to_string(number++);
                std::string object = name;
                object += ".ТабличныеЧасти." + section;
                add(table, object, name);
            } else {
                add(key + "T" + std::to_string(number++), name, "");
            }
        }
        ++object;
    }
}

std::vector<const TRowNode*> NodesOf(const TRowTree& tree) {
    std::vector<const TRowNode*> out;
    tree.ForEach([&](const TRowNode& n, int) { out.push_back(&n); });
    return out;
}

} // namespace morvane::bench
