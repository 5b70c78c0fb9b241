// Seeds read out of real databases with the program's own readers: what the
// platform really writes is the best start for the parsers' fuzzers.
#include <algorithm>
#include <cstring>

#include "lowlevel/AsciiCase.h"
#include "storage/ChainInFile.h"
#include "tablerows/ConfigRows.h"
#include "storage/DirRecord.h"
#include "storage/Inflate.h"
#include "tables/Manager.h"
#include "fuzz/seeds/SeedWriter.h"

namespace morvane::fuzz {

namespace {

// Per database and kind of seed: enough variety, a corpus that still loads
// in a second.
constexpr int kPerKind = 24;

bool IsContainer(const std::vector<uint8_t>& b) {
    static const uint8_t kNoFreeBlock[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    return b.size() >= 16 + 31 && std::memcmp(b.data(), kNoFreeBlock, 4) == 0;
}

class TRealDb {
public:
    TRealDb(TSeedWriter& out, std::string stem) : out_(out), stem_(std::move(stem)) {}

    // One stored configuration file: the packed bytes, and what they unpack to.
    void File(const std::string& name, const std::vector<uint8_t>& stored, int depth) {
        if (inflate_ < kPerKind) out_.Put("inflate", Name(name, "deflate", inflate_++), stored);
        std::vector<uint8_t> plain;
        try {
            plain = InflateRaw(stored);
        } catch (const std::exception&) {
            plain = stored; // kept as it is
        }
        if (IsContainer(plain)) {
            if (container_ < kPerKind) out_.Put("container", Name(name, "cf", container_++), plain);
            if (depth == 0) Container(plain);
        } else if (brace_ < kPerKind * 2) {
            out_.Put("brace", Name(name, "txt", brace_++), plain);
        }
    }

    // Every file of a container, walked as its file table lists them.
    void Container(const std::vector<uint8_t>& bytes) {
        try {
            TChainInFile table(bytes, 16);
            table.ReadBlockHeaders();
            table.Seek(0);
            for (uint64_t off = 0; off < table.DataSize(); off += 12) {
                TDirRecord rec;
                if (!rec.ReadFrom(table)) break;
                TChainInFile head(bytes, rec.HeaderAddress);
                head.ReadBlockHeaders();
                TFileHeader header;
                header.ReadFrom(head);
                TChainInFile data(bytes, rec.DataAddress);
                data.ReadBlockHeaders();
                File("in." + header.Name, data.ReadAll(), 1);
            }
        } catch (const std::exception&) {
            // A seed source only: what was read is enough.
        }
    }

    // The description is read again from the root: a table keeps only what it made of it.
    void Description(const TRootReader& root, const TV8Table& t) {
        if (descriptions_ < kPerKind || EqualsIgnoreAsciiCase(t.Name, "CONFIG") ||
            EqualsIgnoreAsciiCase(t.Name, "PARAMS"))
            out_.Put("brace", Name(t.Name, "desc", descriptions_++), root.ReadDescription(t.DescriptionPage).Text);
    }

    void DBNames(const std::vector<uint8_t>& plain) { out_.Put("dbnames", stem_ + ".dbnames", plain); }

private:
    std::string Name(const std::string& what, const char* ext, int n) const {
        std::string w = what.substr(0, 48);
        return stem_ + "." + std::to_string(n) + "." + w + "." + ext;
    }

    TSeedWriter& out_;
    std::string stem_;
    int inflate_ = 0, container_ = 0, brace_ = 0, descriptions_ = 0;
};

void ConfigFiles(TRealDb& db, const TDBFile& file, const TV8Table& table, std::size_t limit) {
    TConfigTable rows(file, table);
    if (!rows.Usable()) return;
    // Big files first: the main file, forms and modules; then the rest.
    std::vector<std::size_t> order(rows.Rows().size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rows.Rows()[a].Blob.Length > rows.Rows()[b].Blob.Length;
    });
    if (order.size() > limit) order.resize(limit);
    std::optional<TConfigBlobs> blobs;
    for (std::size_t i : order) {
        try {
            if (!blobs) blobs.emplace(file, table);
            const auto stored = blobs->ReadFileBytes(rows, i, true);
            if (stored && !stored->empty()) db.File(rows.Rows()[i].FileName, *stored, 0);
        } catch (const std::exception&) {}
    }
}

} // namespace

void WriteRealDbSeeds(TSeedWriter& out, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".1CD") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        try {
            T1CDManager m(path.string(), {}, {});
            if (!m.Open()) continue;
            TRealDb db(out, path.stem().string());
            for (const auto& t : m.Tables().Items) db.Description(*m.Root(), *t);
            if (const TV8Table* config = m.Tables().TableByName("CONFIG")) ConfigFiles(db, m.File(), *config, 48);
            if (const TV8Table* params = m.Tables().TableByName("PARAMS")) {
                TConfigTable rows(m.File(), *params);
                if (const auto i = rows.FindFirst("DBNames", true)) {
                    if (const auto stored = TConfigBlobs(m.File(), *params).ReadFileBytes(rows, *i, true)) {
                        db.File("DBNames", *stored, 1);
                        try {
                            db.DBNames(InflateRaw(*stored));
                        } catch (const std::exception&) {
                            db.DBNames(*stored);
                        }
                    }
                }
            }
        } catch (const std::exception&) {
            // A database our readers cannot open gives no seeds.
        }
    }
}

} // namespace morvane::fuzz
