#pragma once
// What can be won back in a database file, and how: the bytes a compaction
// returns, and one piece of advice per cause of growth found in the figures
// (a configuration not applied, change registration that nobody confirms,
// data history, register totals, large blobs, tables outside the schema).
// Each piece comes from a rule of AdviceRules.cpp: a measured condition over
// the tables' figures, the tables it is about, and a short Russian text that
// says what was measured, what it means and what the platform offers.
// Qt-free, no file reading: everything comes from one analysis run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/naming/TableNaming.h"

namespace morvane {

// What a compaction of the tables gives back: free pages plus the free space
// inside tables (deleted slots, free blob chunks, free index blocks). The
// inside figure needs the deleted-record scan: without it the sum is unknown
// and Reason says why.
struct TReclaimable {
    uint64_t FileBytes = 0;
    uint64_t FreePagesBytes = 0;
    std::optional<uint64_t> FreeInsideTablesBytes;
    std::string Reason; // why Bytes() is unknown; empty when it is known
    std::optional<uint64_t> Bytes() const;
    // Bytes() as a percentage of the file; none when unknown, 0 for an empty file.
    std::optional<double> Share() const;
};

// One table as the rules see it.
struct TAdviceTable {
    std::string Name;
    std::string Object; // the configuration object as the DBNames list names it ("" when none)
    TTableNaming Naming;
    uint64_t DiskBytes = 0; // "На диске"
    uint64_t FreeBytes = 0; // "Свободно"
    uint64_t BlobBytes = 0; // "Размер блобов"
    // Record slots that are neither deleted nor slot 0 (the head of the free
    // chain); none without the deleted-record scan.
    std::optional<uint64_t> LiveRecords;
    // The field whose blobs take most room on disk, by its attribute name (or
    // field name), and that room; empty without the scan's field figures.
    std::string BlobField;
    uint64_t BlobFieldBytes = 0;
};

struct TAdviceInput {
    uint64_t FileBytes = 0;
    TReclaimable Reclaimable;
    // The DBNames list was read, so a table without a line is known to lie
    // outside the data schema.
    bool SchemaRead = false;
    std::vector<TAdviceTable> Tables;
};

struct TAdvice {
    std::string Id;
    uint64_t Bytes = 0; // the tables' "На диске" summed; compaction: the reclaimable bytes
    std::vector<std::string> Tables;
    std::string Title;
    std::string Text;
};

struct TAdviceResult {
    std::vector<TAdvice> Entries; // largest first
    // Rules that could not be judged (their figures need the deleted-record
    // scan), by id in rule order.
    std::vector<std::string> Unchecked;
};

// Thresholds of the compaction rule: a share of the file or a size.
inline constexpr uint64_t kCompactionPercent = 5;
inline constexpr uint64_t kCompactionBytes = 100ull << 20; // 100 МБ
// The blob rule: blobs over this fraction of the file (1/3).
inline constexpr uint64_t kBlobFileDivisor = 3;

// Applies every rule; entries sorted by bytes, largest first (ties in rule order).
TAdviceResult EvaluateAdvice(const TAdviceInput& input);

// Live records of a slot count with deleted slots counted: slots - deleted - 1
// (slot 0 heads the free chain); 0 for an empty table.
uint64_t LiveRecordsOf(uint64_t slots, uint64_t deleted);

// The rule table as the README gives it.
struct TAdviceRuleInfo {
    std::string_view Id;
    std::string_view Condition;
    std::string_view Figure;
    std::string_view Remedy; // where the remedy comes from
};
std::vector<TAdviceRuleInfo> AdviceRules();

} // namespace morvane
