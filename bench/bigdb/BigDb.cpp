/*
 * Plans a benchmark database in memory and prints figures about it. PlanBigDb makes the
 * configuration first, since the object tables come from its DBNames lines, then lists the
 * platform's tables, then the chosen object tables with their share of the records. PrintSummary
 * pairs this plan with the placement made from it, table by table.
 */
#include "bench/bigdb/BigDb.h"

#include <ostream>

#include "testdb/ConfigTables.h"
#include "bench/bigdb/ObjectTables.h"

namespace morvane::bench {

BigDb PlanBigDb(const BigDbOptions& o) {
    BigDb db;
    db.config = MakeConfiguration(o.configObjects, o.configBytes, o.seed);

    auto& file = db.layout;
    file.layout = o.newerLayout ? fixtures::Layout::Newer : fixtures::Layout::Older;
    file.pageSize = o.pageSize;
    // A database in use has some free pages; they stay holes of the file.
    file.freePages.count = 256;

    // The platform's tables lead the root's list, as in real files.
    std::vector<fixtures::TableLayout> platform = PlatformTables();
    // Moved from here, which is why the loop further down starts at 1. CONFIG must stay second in
    // the list, as PrintSummary reads it by index 1.
    file.tables.push_back(std::move(platform.front())); // IBVERSION
    file.tables.push_back(fixtures::ConfigStyleTable("CONFIG", db.config.rows));
    file.tables.push_back(fixtures::ConfigStyleTable("CONFIGSAVE", {}));
    file.tables.push_back(fixtures::ParamsTable(db.config.files));
    file.tables.push_back(fixtures::ConfigStyleTable("FILES", {}));
    for (std::size_t i = 1; i < platform.size(); ++i) file.tables.push_back(std::move(platform[i]));
    // The rows now live in CONFIG's description; the copy is not needed.
    db.config.rows.clear();
    db.config.rows.shrink_to_fit();

    const auto all = TablesOfConfiguration(db.config.files.dbNamesLines);
    db.candidateTables = all.size();
    // The requested total includes the tables already listed: 3000 with 15 in place leaves room
    // for 2990 less 5, that is 2985. Zero is passed on as the wish for every table, so a total
    // that is already used up gives 1 instead of 0.
    const uint64_t room = o.tables == 0 ? 0 : (o.tables > file.tables.size() ? o.tables - file.tables.size() : 1);
    const auto picked = PickTables(all, room);
    db.objectTables = picked.size();
    const auto records = SpreadRecords(picked, o.records, o.seed);
    TableSizing sizing;
    // The percentage becomes a step between deleted records, with 0 for no deletions.
    sizing.deleteEvery = DeleteEvery(o.deletedPercent);
    sizing.meanRecordLength = double(o.recordBytes);
    for (auto& t : ObjectTableLayouts(picked, records, sizing, o.pageSize, o.seed)) file.tables.push_back(std::move(t));
    return db;
}

void PrintSummary(std::ostream& out, const BigDb& db, const fixtures::DbPlacement& layout) {
    uint64_t slots = 0, deleted = 0, data = 0, index = 0, blob = 0;
    for (std::size_t i = 0; i < layout.tables.size(); ++i) {
        const auto& t = layout.tables[i];
        // Both lists must have the same tables in the same order: lengths come from the placement,
        // slot counts from the plan.
        const auto& s = db.layout.tables[i];
        data += t.data.length;
        index += t.index.length;
        blob += t.blob.length;
        if (s.bulk) {
            slots += s.bulk->count;
            // Bulk tables have no record list to count, so the figure is derived: 1005 slots with
            // every 10th deleted give 100. The test also avoids dividing by zero.
            if (s.bulk->deleteEvery) deleted += s.bulk->count / s.bulk->deleteEvery;
        } else {
            slots += s.records.size();
            for (const auto& r : s.records) deleted += r.deleted ? 1 : 0;
        }
    }
    // Widened first, because the size in bytes can exceed 32 bits.
    const uint64_t fileBytes = uint64_t(layout.pageCount) * layout.pageSize;
    out << "tables            " << layout.tables.size() << " (" << db.objectTables << " of the configuration's "
        << db.candidateTables << " object tables)\n"
        << "record slots      " << slots << " (slot 0 of each table not counted)\n"
        << "deleted slots     " << deleted << "\n"
        << "record data       " << data << " bytes\n"
        << "indexes           " << index << " bytes\n"
        << "blobs             " << blob << " bytes\n"
        << "pages             " << layout.pageCount << " of " << layout.pageSize << " bytes\n"
        << "file              " << fileBytes << " bytes (" << double(fileBytes) / double(1ull << 30) << " GiB)\n"
        << "config objects    ";
    uint64_t objects = 0;
    for (const auto& [kind, n] : db.config.kinds) objects += n;
    out << objects << " (";
    bool firstKind = true;
    for (const auto& [kind, n] : db.config.kinds) {
        if (!n) continue;
        out << (firstKind ? "" : ", ") << kind << " " << n;
        firstKind = false;
    }
    out << ")\n"
        << "CONFIG files      " << db.layout.tables[1].records.size() << ", " << db.config.packedBytes
        << " bytes packed, " << db.config.unpackedBytes << " unpacked\n"
        << "DBNames lines     " << db.config.files.dbNamesLines.size() << "\n";
}

} // namespace morvane::bench
