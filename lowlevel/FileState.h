#pragma once
// What a database file looked like when a run opened it, and how it differs
// at the end: the platform may write the file while it is read, and a run
// over a file that changed under it gives figures of no single moment.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// The system's view of an open file: its size, its modification and status
// change times (nanoseconds since 1970; on Windows the last write and the
// change time of the file's basic information), and its identity (device and
// inode, or volume serial and file index).
struct TFileState {
    uint64_t Size = 0;
    int64_t Modified = 0;
    int64_t Changed = 0;
    uint64_t Device = 0;
    uint64_t Index = 0;
    bool operator==(const TFileState&) const = default;
};

// One difference found between the start and the end of a run.
struct TFileChangeItem {
    std::string What; // "size", "mtime", "ctime", "replaced", "header"
    std::string Text; // Russian, for the user: "размер 8192 → 16384 байт"
};

struct TFileChange {
    std::vector<TFileChangeItem> Items;
    bool Changed() const { return !Items.empty(); }
    // "размер 8192 → 16384 байт; время изменения", for one line of text.
    std::string Summary() const;
};

// Compares the file's state at open with its state at the end (the open
// descriptor's, and the one its name now leads to, which differs when the
// file was replaced by another), and the header bytes read at both moments.
TFileChange CompareFileStates(const TFileState& atOpen, const std::optional<TFileState>& atEnd,
                              const std::optional<TFileState>& byName, const std::string& headerAtOpen,
                              const std::string& headerAtEnd);

// The warning a run over a changed file ends with: names the file and what
// changed, and says its damage findings are probably the change's doing.
std::string FileChangeWarning(const std::string& fileName, const TFileChange& change);

} // namespace morvane
