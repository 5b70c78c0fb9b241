/*
 * Derives a workbook sheet name from a database path. The file name is decoded to code points,
 * cleaned, cut to length and then compared with the names it may not take, so a cut can't split a
 * character. The result goes back to UTF-8 only at the end.
 */
#include "render/SheetName.h"

#include "render/ExportView.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
constexpr std::size_t kMaxUnits = 31;

// Case folding for the names compared: ASCII and the Russian alphabet.
char32_t Fold(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    // Ё lies outside the А-Я run and its lower case is 0x50 away, not 0x20.
    if (c == 0x401) return 0x451;
    return c;
}

bool SameName(const std::u32string& a, std::string_view b) {
    const std::u32string other = DecodeUtf8(b);
    if (a.size() != other.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(other[i])) return false;
    return true;
}

// Characters above U+FFFF take a surrogate pair, so 31 units hold at most 15 of them.
std::size_t Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

void Cut(std::u32string& name, std::size_t maxUnits) {
    std::size_t units = 0, keep = 0;
    for (; keep < name.size() && units + Units(name[keep]) <= maxUnits; ++keep) units += Units(name[keep]);
    name.resize(keep);
}

void TrimApostrophes(std::u32string& name) {
    while (!name.empty() && name.front() == U'\'') name.erase(name.begin());
    while (!name.empty() && name.back() == U'\'') name.pop_back();
}
} // namespace

std::string TableSheetName(std::string_view path) {
    std::u32string name = DecodeUtf8(FileNameOf(path));
    for (char32_t& c : name)
        if (c < 0x20 || c == 0x7F || c == 0xFFFD ||
            std::u32string_view(U"[]:*?/\\").find(c) != std::u32string_view::npos)
            c = U'_';
    // Trimming before the cut keeps leading apostrophes from using up units that the rest of the
    // name could fill.
    TrimApostrophes(name);
    Cut(name, kMaxUnits);
    TrimApostrophes(name); // the cut may leave one at the end
    if (name.empty()) name = U"База";
    if (SameName(name, "History") || SameName(name, kSummarySheet)) {
        Cut(name, kMaxUnits - 1);
        name += U'_';
    }
    std::string out;
    for (char32_t c : name) AppendUtf8(out, c);
    return out;
}

} // namespace morvane
