/*
 * Maps target names to their entry points. The seed writers use the same names as folder names, so
 * a rename must be made in both places.
 */
#include "fuzz/FuzzTargets.h"

namespace morvane::fuzz {

namespace {
constexpr TTargetInfo kTargets[] = {
    {"analysis", FuzzAnalysis},   {"dbmap", FuzzDBMap},     {"brace", FuzzBraceText},
    {"container", FuzzContainer}, {"inflate", FuzzInflate}, {"dbnames", FuzzDBNames},
};
} // namespace

std::span<const TTargetInfo> AllTargets() { return kTargets; }

// Matches the exact name, case included; callers must handle null.
const TTargetInfo* FindTarget(std::string_view name) {
    for (const TTargetInfo& t : kTargets)
        if (t.Name == name) return &t;
    return nullptr;
}

} // namespace morvane::fuzz
