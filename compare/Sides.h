#pragma once
// The two sides of a comparison, each a database file (analysed here) or a
// saved report, in any mix.
#include <string>
#include <utility>

#include "compare/Snapshot.h"

namespace morvane::diff {

enum class TSideKind { Database, Snapshot };

// A file starting "1CDBMSV8" is a database, one starting with "{" (after
// white space) a saved report; anything else is taken for a database, whose
// reading then says what is wrong with it.
TSideKind KindOf(const std::string& path);

// The snapshot of one side. A database is analysed (with the deleted-record
// scan when analyseDeleted). Throws with the reason: ESnapshotError for a
// saved report, the analysis's message (or "Ошибка чтения БД") for a database.
// threads: the analysis's worker threads (TAnalysis::Threads).
TSnapshot ReadSide(const std::string& path, bool analyseDeleted, unsigned threads = 1);

// Both sides; two databases are analysed at the same time, and the same
// file named twice is read once. A failure names the side: "OLD
// (\"a.1CD\"): reason" (ESnapshotError).
std::pair<TSnapshot, TSnapshot> ReadSides(const std::string& oldPath, const std::string& newPath, bool analyseDeleted,
                                          unsigned threads = 1);

} // namespace morvane::diff
