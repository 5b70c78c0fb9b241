/*
 * Describes small databases in memory and puts finished images on disk for the window to open.
 * SampleDb combines tables made by NamedTable into one layout, and WriteTempFile stores bytes in a
 * folder of this process that is deleted at exit. RealDbDir looks for optional real samples.
 */
#include "tests/ui/UiFixtures.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace morvane::uitest {

fx::TableLayout NamedTable(const std::string& name, int records, int deleted, bool indexed, bool blobs) {
    fx::TableLayout t;
    t.name = name;
    t.fields = {{"_IDRREF", "B", false, 16, 0, true}, {"_DESCRIPTION", "NVC", false, 50, 0, false}};
    if (blobs) t.fields.push_back({"_TEXT", "NT", true, 0, 0, true});
    if (indexed) t.indexes = {{"_IDX", true, {{"_IDRREF", 16}}}};
    for (int i = 0; i < records + deleted; ++i) {
        fx::RecordSlot r;
        // Deleted records follow the live ones: with 40 and 3, slots 0 to 39 are live and 40 to 42
        // deleted.
        r.deleted = i >= records;
        r.values = {fx::Num(i + 1), fx::Text("Запись " + std::to_string(i))};
        // Each blob is 7 bytes longer than the one before: 300, 307, up to 594 for slot 42.
        if (blobs) r.values.push_back(fx::Blob(std::string(300 + 7 * i, 'x')));
        t.records.push_back(std::move(r));
    }
    return t;
}

fx::DbLayout SampleDb(fx::Layout layout) {
    fx::DbLayout s;
    s.layout = layout;
    s.tables = {
        NamedTable("_Reference10", 40, 3, true, true),
        NamedTable("_Document20", 120, 0, true, false),
        NamedTable("_Const5", 1, 0, false, false),
        NamedTable("Справочник", 8, 2, false, true),
    };
    s.freePages.count = 3;
    return s;
}

namespace {
// The test run's own folder, removed with everything in it at exit.
struct TTempFolder {
    // The process id keeps test programs running side by side apart.
    std::filesystem::path Path = std::filesystem::temp_directory_path() / ("morvane-ui-" + std::to_string(::getpid()));
    ~TTempFolder() {
        // Takes the error as a code, so the destructor does not throw during exit.
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};
const std::filesystem::path& TempFolder() {
    // Made on first use, destroyed at exit.
    static TTempFolder folder;
    return folder.Path;
}
} // namespace

std::string WriteTempFile(const fx::Bytes& bytes, const std::string& name) {
    const auto& dir = TempFolder();
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

std::string RealDbDir() {
    const std::string dir = MORVANE_REALDB_DIR;
    return std::filesystem::exists(dir + "/real-8214-a.1CD") ? dir : std::string();
}

} // namespace morvane::uitest
