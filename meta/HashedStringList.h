#pragma once
// List of "key=value" lines with a hash index on the key. Keys are matched
// without regard to ASCII letter case (GUIDs and table keys are ASCII).
//
// Which line answers a key that stands on several lines is fixed when the
// list is made:
//   LastSorted - the line that sorts last, whole lines compared without regard
//                to case (the catalogue's name lists);
//   LastAdded  - the line added last (the table-name map).
// Lookups are constant expected time and do not depend on whether Sort ran.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvane {

class THashedStringList {
public:
    enum class TDuplicates { LastSorted, LastAdded };

    explicit THashedStringList(TDuplicates rule) : rule_(rule) {}

    // A line without "=" is a key with an empty value.
    void Add(std::string line);
    void Add(std::string_view key, std::string_view value);
    void Clear();
    // Orders the lines, compared whole without regard to case; equal lines
    // keep the order they were added in.
    void Sort();

    std::size_t Count() const { return lines_.size(); }
    const std::string& Line(std::size_t i) const { return lines_.at(i).Text; }
    TDuplicates Rule() const { return rule_; }

    // The text after the first "=" of the line that answers the key.
    std::optional<std::string_view> Find(std::string_view key) const;
    // Same, empty when no line has the key.
    std::string Value(std::string_view key) const;

private:
    struct Entry {
        std::string Text;
        std::size_t KeyLength;
        std::uint64_t Serial; // order of adding
    };
    bool Answers(const Entry& candidate, const Entry& current) const;
    void Index(std::size_t i);
    std::string_view KeyOf(std::size_t i) const {
        return std::string_view(lines_[i].Text).substr(0, lines_[i].KeyLength);
    }

    TDuplicates rule_;
    std::vector<Entry> lines_;
    // Hash of the folded key -> the line that answers it, one entry per key
    // (keys of equal hash each have their own). The keys are not copied: on
    // 100,000 lines a copy of each took about 8 MB.
    std::unordered_multimap<std::uint64_t, std::size_t> index_;
    std::uint64_t serial_ = 0;
};

// Three-way comparison of whole lines ignoring letter case: ASCII and the
// Cyrillic capitals fold to small letters, then code points are compared.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

} // namespace morvane
