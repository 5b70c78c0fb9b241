/*
 * Stores each seed as a file under its target's folder, creating the folder on demand and
 * replacing a file of the same name. The text overload forwards to the byte one, so size limit,
 * renaming and counting happen in one place.
 */
#include "fuzz/seeds/SeedWriter.h"

#include <fstream>
#include <stdexcept>

namespace morvane::fuzz {

void TSeedWriter::Put(std::string_view target, std::string_view name, std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxSeedBytes) return;
    std::string safe;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        // Path separators become underscores too, so names differing only in replaced characters,
        // such as a/b and a:b, end up in one file.
        safe.push_back(ok ? c : '_');
    }
    const std::filesystem::path dir = root_ / std::string(target);
    std::filesystem::create_directories(dir);
    std::ofstream f(dir / safe, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write seed " + (dir / safe).string());
    ++written_;
}

void TSeedWriter::Put(std::string_view target, std::string_view name, std::string_view text) {
    Put(target, name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace morvane::fuzz
