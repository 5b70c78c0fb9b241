#pragma once
// Totals by kind of configuration object: one line per collection of the
// configuration ("Справочники", "Документы", "РегистрыСведений", ...) and one
// for the platform's own tables, each with its tables, "Всего", "На диске"
// and that as a share of the file. Read off the result tree: every table
// counts once, under its kind as KindOfRow (RowKind.h) tells it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Rows.h"

namespace morvane {

// The kind of the platform's own tables, which have no configuration object.
inline constexpr std::string_view kPlatformKind = "Платформа";
// The kind word of an object name: the text before its first "."; the
// platform's kind for an empty name or one without a point.
std::string KindOfObject(std::string_view objectName);

struct TKindTotal {
    std::string Kind;
    uint64_t Tables = 0;
    uint64_t Total = 0; // data + indexes + blobs
    uint64_t Disk = 0;  // pages the tables' objects own, in bytes
};

struct TKindTotals {
    std::vector<TKindTotal> Kinds; // largest "Всего" first, "Платформа" among them
    uint64_t FileBytes = 0;
};

TKindTotals KindTotalsOf(const TRowTree& rows);

// "12,3" (one decimal, a decimal comma) of the file, as the tree's "% файла".
std::string KindShareText(const TKindTotal& kind, uint64_t fileBytes);

// The section as the reports title it, and its column titles.
inline constexpr const char* kKindTotalsTitle = "Итоги по видам объектов";
inline constexpr const char* kKindTotalsColumns[] = {"Вид", "Таблиц", "Всего", "На диске", "% файла"};

// One line per kind as the reports write it: the kind, then the four figures
// (thousands as separate says, the share with a decimal comma).
std::vector<std::array<std::string, 5>> KindTotalsCells(const TKindTotals& totals, bool separate);

// The section of the text report: its title, then an aligned table; empty
// for no kinds.
std::string KindTotalsText(const TKindTotals& totals, bool separate);

} // namespace morvane
