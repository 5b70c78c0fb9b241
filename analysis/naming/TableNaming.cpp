/*
 * Finds what a database table is and whose it is from its name, then words the result for display.
 * NameTable tries the platform's own tables first, then shared tables, and only then splits the
 * name at its underscores: the last group gives the role, the first the owner. PurposeText and
 * ObjectDisplayText turn its result into text and must be given the same object name, since
 * NameTable leaves Owner empty when that name already tells the owner.
 */
#include "analysis/naming/TableNaming.h"

#include <vector>

#include "lowlevel/AsciiCase.h"
#include "analysis/naming/TableNamingRules.h"

namespace morvane {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "_Document47_VT50" -> {"Document47", "VT50"}; a name that does not start
// with an underscore has no groups.
std::vector<std::string_view> Groups(std::string_view name) {
    // The groups are views into name and live no longer than it does. A trailing underscore yields
    // an empty last group: "_A_" gives "A" and "".
    std::vector<std::string_view> out;
    if (name.size() < 2 || name[0] != '_') return out;
    std::size_t at = 1;
    while (at <= name.size()) {
        const std::size_t next = name.find('_', at);
        out.push_back(name.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    return out;
}

// The letters a group begins with: its type word ("AccumRgT79" -> "AccumRgT").
std::string_view TypeWord(std::string_view group) {
    // Stops at the first character that is not a Latin letter, so a group starting with a digit
    // has an empty type word.
    std::size_t n = 0;
    while (n < group.size() && IsLetter(group[n])) ++n;
    return group.substr(0, n);
}

const TRoleRule* FindRole(std::string_view typeWord) {
    for (const TRoleRule& r : RoleRules())
        if (EqualsIgnoreAsciiCase(r.TypeWord, typeWord)) return &r;
    return nullptr;
}

} // namespace

std::string PlatformCollectionWords(std::string_view name) {
    for (const TCollectionWord& w : CollectionWords()) {
        if (name.substr(0, w.Program.size()) != w.Program) continue;
        // The word must end the name or be followed by a dot; otherwise a longer word that merely
        // begins with it would be replaced in part.
        if (name.size() > w.Program.size() && name[w.Program.size()] != '.') continue;
        return std::string(w.Platform) + std::string(name.substr(w.Program.size()));
    }
    return std::string(name);
}

TTableNaming NameTable(std::string_view tableName, std::string_view objectName, const TKeyLookup& lookup) {
    TTableNaming n;
    for (const TPlatformRule& r : PlatformRules()) {
        if (r.Prefix ? StartsWithIgnoreAsciiCase(tableName, r.Name) : EqualsIgnoreAsciiCase(tableName, r.Name)) {
            n.Platform = true;
            n.Purpose = r.Purpose;
            return n;
        }
    }
    for (const TSharedRule& r : SharedRules()) {
        if (!EqualsIgnoreAsciiCase(tableName, r.Name)) continue;
        n.Owner =
            std::string(r.Collection) + " (общая таблица" + (r.Holds.empty() ? "" : ": " + std::string(r.Holds)) + ")";
        n.Purpose = r.Purpose;
        return n;
    }
    const auto groups = Groups(tableName);
    if (groups.empty()) {
        n.Unknown = objectName.empty();
        return n;
    }
    // For "_Document47_VT50" the last group is "VT50", so the role is looked up by "VT".
    const TRoleRule* own = FindRole(TypeWord(groups.back()));
    if (own) n.Role = own->Role;
    if (!objectName.empty()) return n;
    // A sub-table whose own key has no line: its owner is the text before
    // the second underscore.
    if (groups.size() > 1 && lookup) {
        // The key is rebuilt with its underscore: the groups of "_Document47_VT50" give
        // "_Document47".
        const std::string ownerKey = "_" + std::string(groups.front());
        n.Owner = PlatformCollectionWords(lookup(ownerKey));
    }
    // Holds for a name of one group as well as for a lookup that was absent or found nothing.
    if (n.Owner.empty()) {
        n.Unknown = true;
        // Nothing names it, but its prefix tells the kind.
        const TRoleRule* kind = FindRole(TypeWord(groups.front()));
        if (kind && !kind->Collection.empty()) n.Purpose = std::string(kind->Collection) + " (нет в схеме данных)";
    }
    return n;
}

std::string PurposeText(std::string_view objectName, const TTableNaming& n) {
    // With no object name the display text itself serves as the purpose; otherwise only the role
    // is left to tell, and a tabular section has none to add.
    if (objectName.empty()) return ObjectDisplayText(objectName, n);
    if (n.Role.empty() || objectName.find(".ТабличныеЧасти.") != std::string_view::npos) return {};
    return n.Role;
}

std::string ObjectDisplayText(std::string_view objectName, const TTableNaming& n) {
    std::string base = !objectName.empty() ? PlatformCollectionWords(objectName) : n.Owner;
    // Purpose goes before the "not in the schema" text, so an unknown table whose prefix gave a
    // kind shows that kind. A shared table does not get here, because its Owner is filled.
    if (base.empty()) return n.Purpose.empty() ? (n.Unknown ? "(нет в схеме данных)" : "") : n.Purpose;
    // A tabular section's object name already says what it is.
    if (!n.Role.empty() && base.find(".ТабличныеЧасти.") == std::string::npos) base += " (" + n.Role + ")";
    return base;
}

} // namespace morvane
