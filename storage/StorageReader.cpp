#include "storage/StorageReader.h"

#include <functional>

#include "lowlevel/AsciiCase.h"
#include "storage/DirRecord.h"
#include "storage/StorageException.h"

namespace morvane {
namespace {

// The chains of an honest container never share bytes, so reading its file
// headers (and the files looked for) costs no more than the container's size.
// Entries that all point at one large chain would otherwise cost entries ×
// chain size.
class TReadBudget {
public:
    explicit TReadBudget(std::size_t containerSize) : left_(containerSize) {}
    void Spend(const TChainInFile& chain) {
        const uint64_t cost = uint64_t(chain.Blocks().size()) * kBlockHeaderSize + chain.DataSize();
        if (cost > left_) throw EStorageException(kMsgChainsOverlap);
        left_ -= cost;
    }

private:
    uint64_t left_;
};

// Walks the file table entry by entry, the last one possibly partial (its
// fields then stay 7FFFFFFF), and gives each entry's header and record.
void ForEachFile(std::span<const uint8_t> container, TChainInFile& fileTable, TReadBudget& budget,
                 const std::function<void(const TFileHeader&, const TDirRecord&)>& visit) {
    fileTable.Seek(0);
    for (uint64_t offset = 0; offset < fileTable.DataSize(); offset += 12) {
        TDirRecord record;
        record.ReadFrom(fileTable);
        TChainInFile headerChain(container, record.HeaderAddress);
        headerChain.ReadBlockHeaders();
        TFileHeader header;
        header.ReadFrom(headerChain);
        budget.Spend(headerChain); // after reading: its own errors say more
        visit(header, record);
    }
}

} // namespace

TStorageReader::TStorageReader(std::span<const uint8_t> container, uint64_t inflateLimit)
    : bytes_(container), inflateLimit_(inflateLimit), fileTable_(container, kFileTableAddress) {
    Load();
}

TStorageReader::TStorageReader(std::vector<uint8_t> container, uint64_t inflateLimit)
    : owned_(std::move(container)), bytes_(owned_), inflateLimit_(inflateLimit), fileTable_(bytes_, kFileTableAddress) {
    Load();
}

void TStorageReader::Load() {
    header_.ReadFrom(bytes_);
    fileTable_.ReadBlockHeaders();
    TReadBudget budget(bytes_.size());
    std::vector<TFileInfo> files;
    ForEachFile(bytes_, fileTable_, budget, [&files](const TFileHeader& header, const TDirRecord& record) {
        files.push_back(TFileInfo{header.Name, record.DataAddress});
    });
    // Built whole here and only read after: ReadFile may then be called from
    // several threads.
    filesMap_ = TFilesMap(std::move(files));
}

std::optional<std::vector<uint8_t>> TStorageReader::ReadFile(std::string_view name) {
    const TFileInfo* info = filesMap_.Find(name);
    if (!info) return std::nullopt;
    TChainInFile data(bytes_, info->DataAddress);
    data.ReadBlockHeaders();
    std::vector<uint8_t> stored = data.ReadAll();
    // Files are packed or stored as they are, with no mark telling which:
    // whatever does not unpack is taken as stored.
    try {
        return InflateRaw(stored, inflateLimit_);
    } catch (const std::exception&) {
        return stored;
    }
}

std::optional<std::vector<uint8_t>> FindContainerFile(std::span<const uint8_t> container, std::string_view name) {
    TStorageFileHeader header;
    header.ReadFrom(container);
    TChainInFile fileTable(container, kFileTableAddress);
    try {
        fileTable.ReadBlockHeaders();
    } catch (const EStorageException&) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> found;
    TReadBudget budget(container.size());
    ForEachFile(container, fileTable, budget, [&](const TFileHeader& file, const TDirRecord& record) {
        if (!EqualsIgnoreAsciiCase(file.Name, name)) return;
        TChainInFile data(container, record.DataAddress);
        data.ReadBlockHeaders();
        found = data.ReadAll();
        budget.Spend(data);
    });
    return found;
}

} // namespace morvane
