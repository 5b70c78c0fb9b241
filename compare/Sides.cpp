#include "compare/Sides.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "analysis/Analysis.h"

namespace morvane::diff {

TSideKind KindOf(const std::string& path) {
    // What is no regular file here (missing, a folder, a FIFO, whose open
    // would wait for a writer) goes to the database reader, which names the
    // reason (or to a source of the caller's own).
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())), ec))
        return TSideKind::Database;
    std::ifstream f(path, std::ios::binary);
    char head[64] = {};
    f.read(head, sizeof head);
    const std::size_t n = static_cast<std::size_t>(f.gcount());
    if (n >= 8 && std::memcmp(head, "1CDBMSV8", 8) == 0) return TSideKind::Database;
    // An empty file, or one in UTF-16, is a snapshot gone wrong (the reader
    // says what is wrong with it), not a database.
    if (!f.is_open()) return TSideKind::Database;
    if (n == 0) return TSideKind::Snapshot;
    if (n >= 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF') ||
                   ((head[0] == '{' || head[0] == '[') && head[1] == '\0')))
        return TSideKind::Snapshot;
    std::size_t i = 0;
    // A byte-order mark, then white space.
    if (n >= 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0) i = 3;
    while (i < n && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
    if (i == n && n < sizeof head) return TSideKind::Snapshot; // white space only
    return i < n && (head[i] == '{' || head[i] == '[') ? TSideKind::Snapshot : TSideKind::Database;
}

TSnapshot ReadSide(const std::string& path, bool analyseDeleted, unsigned threads) {
    if (KindOf(path) == TSideKind::Snapshot) return LoadSnapshotFile(path);
    TAnalysis a;
    a.Threads = threads;
    if (!a.LoadDatabase(path, analyseDeleted)) throw std::runtime_error("Ошибка чтения БД");
    return SnapshotOf(a);
}

namespace {
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

template <class F>
TSnapshot Named(const char* side, const std::string& path, F&& read) {
    try {
        return read();
    } catch (const std::exception& e) {
        std::string reason = e.what();
        // A snapshot's own message already names the file.
        if (reason.find(path) == std::string::npos) reason = "\"" + path + "\": " + reason;
        throw ESnapshotError(std::string(side) + " " + reason);
    }
}
} // namespace

std::pair<TSnapshot, TSnapshot> ReadSides(const std::string& oldPath, const std::string& newPath, bool analyseDeleted,
                                          unsigned threads) {
    auto readOld = [&] { return Named("OLD", oldPath, [&] { return ReadSide(oldPath, analyseDeleted, threads); }); };
    auto readNew = [&] { return Named("NEW", newPath, [&] { return ReadSide(newPath, analyseDeleted, threads); }); };
    if (SameFile(oldPath, newPath)) {
        TSnapshot s = readOld();
        return {s, s};
    }
    // The two sides are read side by side: two analyses, or two big saved
    // reports (tens of megabytes each for a large configuration).
    {
        auto older = std::async(std::launch::async, readOld);
        TSnapshot newer;
        try {
            newer = readNew();
        } catch (...) {
            // The older side's failure, if any, is named first.
            (void)older.get();
            throw;
        }
        return {older.get(), std::move(newer)};
    }
}

} // namespace morvane::diff
