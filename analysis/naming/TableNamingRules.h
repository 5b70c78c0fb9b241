#pragma once
// The rule tables behind NameTable, one row per prefix or table name.
#include <span>
#include <string_view>

namespace morvane {

// A table of the platform itself: its name, or the start of the names of a
// family of them (Prefix), and what it holds.
struct TPlatformRule {
    std::string_view Name;
    bool Prefix;
    std::string_view Purpose;
};

// A table the configuration owns as a whole kind: one per file, no DBNames
// line of its own.
struct TSharedRule {
    std::string_view Name;
    std::string_view Collection;
    std::string_view Holds;   // said in the name, after "общая таблица: "
    std::string_view Purpose; // what it holds
};

// A DBNames type word: the collection of its objects (main tables) or the
// role of the sub-table it names.
struct TRoleRule {
    std::string_view TypeWord;
    std::string_view Collection; // main tables of a kind
    std::string_view Role;       // sub-tables
};

struct TCollectionWord {
    std::string_view Program;
    std::string_view Platform;
};

std::span<const TPlatformRule> PlatformRules();
std::span<const TSharedRule> SharedRules();
std::span<const TRoleRule> RoleRules();
std::span<const TCollectionWord> CollectionWords();

} // namespace morvane
