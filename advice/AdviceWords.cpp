/*
 * Formats the numbers, table names and lists that the advice texts are built from, and wraps
 * finished paragraphs for the text report. Both list functions stop at the same limit and let More
 * word the remainder, so a long list stays readable without hiding that it was cut.
 */
#include "advice/AdviceWords.h"

#include <algorithm>

#include "analysis/FormatNumber.h"
#include "render/SizeText.h"
#include "render/space/SpaceText.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
// Tables and names a text lists before "и ещё N".
constexpr std::size_t kListed = 5;

// Callers pass the limit as shown even for a shorter list: 9 names give "и ещё 4", while 3 names
// are not above 5 and add nothing.
std::string More(std::size_t shown, std::size_t all) {
    return all > shown ? " и ещё " + Count(all - shown) : std::string();
}
} // namespace

std::string SizeOf(uint64_t bytes) { return FormatBinarySize(bytes); }

std::string SizeAndShare(uint64_t bytes, uint64_t fileBytes) {
    return SizeOf(bytes) + " (" + FormatShare(bytes, fileBytes) + " файла)";
}

std::string Count(uint64_t n) { return FormatNumber(n, true); }

uint64_t SumDisk(const std::vector<const TAdviceTable*>& tables) {
    uint64_t sum = 0;
    for (const TAdviceTable* t : tables) sum += t->DiskBytes;
    return sum;
}

std::string NameOf(const TAdviceTable& t) { return t.Object.empty() ? t.Name : t.Object + " (" + t.Name + ")"; }

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    // Names keep the order they were given in.
    for (std::size_t i = 0; i < names.size() && i < kListed; ++i) out += (i ? ", " : "") + names[i];
    return out + More(kListed, names.size());
}

std::string Wrapped(std::string_view text, std::size_t width) {
    auto length = [](std::string_view s) {
        // Counts characters rather than bytes, as a Cyrillic letter takes two bytes in UTF-8 and
        // lines would otherwise break at about half the width.
        return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return !IsUtf8Continuation(c); }));
    };
    std::string out, line;
    std::size_t lineLength = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // Repeated spaces yield empty words, which are dropped.
        if (word.empty()) continue;
        const std::size_t n = length(word);
        // The 1 is the joining space: at width 10, a line of 4 takes a word of 5 but not one of 6.
        if (!line.empty() && lineLength + 1 + n > width) {
            out += line + "\n";
            line.clear();
            lineLength = 0;
        }
        if (!line.empty()) {
            line += ' ';
            ++lineLength;
        }
        line += word;
        lineLength += n;
    }
    if (!line.empty()) out += line + "\n";
    return out;
}

std::string TableList(const std::vector<const TAdviceTable*>& tables,
                      const std::function<std::string(const TAdviceTable&)>& figure) {
    // Sorts a copy of the pointers, leaving the caller's order alone.
    std::vector<const TAdviceTable*> sorted = tables;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TAdviceTable* a, const TAdviceTable* b) { return a->DiskBytes > b->DiskBytes; });
    std::string out;
    for (std::size_t i = 0; i < sorted.size() && i < kListed; ++i)
        out += (i ? "; " : "") + NameOf(*sorted[i]) + ": " + figure(*sorted[i]);
    return out + More(kListed, sorted.size());
}

} // namespace morvane
