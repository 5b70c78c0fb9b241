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

class TFilesMap {
public:
    void Add(std::string name, uint32_t dataAddress);
    // Sorts on the first look-up after an Add, then bisects. Of several
    // files whose names match, the one added last is found. The pointer is
    // valid until the next Add.
    const TFileInfo* Find(std::string_view name);
    // Sorts now, so that later look-ups only read (safe from several threads).
    void Sort();

    std::size_t Count() const { return items_.size(); }
    bool Sorted() const { return sorted_; }

private:
    std::vector<TFileInfo> items_;
    bool sorted_ = false;
};

// Byte order after folding a-z to A-Z: the order TFilesMap keeps.
int CompareFolded(std::string_view a, std::string_view b);

} // namespace morvane
