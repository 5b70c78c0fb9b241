#pragma once
// The files of a container by name, for look-ups that ignore the case of
// ASCII letters. Names are UTF-8; other letters are compared as bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct TFileInfo {
    std::string Name;
    uint32_t DataAddress = 0; // first block of the file's data chain
};

// Built whole from the list of files and then only read: look-ups from
// several threads need no convention.
class TFilesMap {
public:
    TFilesMap() = default;
    // Sorts the files by name, ASCII case folded; files with names that
    // match keep the order they are listed in.
    explicit TFilesMap(std::vector<TFileInfo> files);

    // Bisects. Of several files whose names match, the one listed last is
    // found.
    const TFileInfo* Find(std::string_view name) const;

    std::size_t Count() const { return items_.size(); }

private:
    std::vector<TFileInfo> items_;
};

// Byte order after folding a-z to A-Z: the order TFilesMap keeps.
int CompareFolded(std::string_view a, std::string_view b);

} // namespace morvane
