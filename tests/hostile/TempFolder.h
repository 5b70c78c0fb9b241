/*
 * Gives the tests a private folder that lives as long as its object, and helpers that write and
 * read whole files in binary mode.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with all it holds.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace morvane::hostile {

class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-hostile-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TTempFolder() {
        // With an error code remove_all reports failures without throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
    // The unnamed stream is flushed and closed when this statement ends.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that can't be opened reads as an empty string.
inline std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace morvane::hostile
