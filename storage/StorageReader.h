#pragma once
// Configuration files out of a container held in memory: the files are listed
// once, by name, when the reader is made; each ReadFile fetches and unpacks
// one file's data chain. (The configuration table's own rows are served by a
// second IConfigFileSource built on TNamedBlobIndex.)
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "storage/ChainInFile.h"
#include "storage/ConfigFileSource.h"
#include "storage/FilesMap.h"
#include "storage/Inflate.h"
#include "storage/StorageException.h"
#include "storage/StorageFileHeader.h"

namespace morvane {

class TStorageReader final : public IConfigFileSource {
public:
    // Views the bytes, which must outlive the reader.
    explicit TStorageReader(std::span<const uint8_t> container, uint64_t inflateLimit = kInflateLimit);
    // Keeps the bytes itself.
    explicit TStorageReader(std::vector<uint8_t> container, uint64_t inflateLimit = kInflateLimit);
    TStorageReader(const TStorageReader&) = delete;
    TStorageReader& operator=(const TStorageReader&) = delete;

    // Finds the name ignoring ASCII case. The data is unpacked when it is raw
    // deflate and handed back as stored when it does not unpack (also when it
    // would exceed the inflate limit). Chain errors throw EStorageException.
    // Safe to call from several threads at once.
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) override;

    const TStorageFileHeader& Header() const { return header_; }
    const TChainInFile& FileTable() const { return fileTable_; }
    const TFilesMap& FilesMap() const { return filesMap_; }

private:
    void Load();

    std::vector<uint8_t> owned_;
    std::span<const uint8_t> bytes_;
    uint64_t inflateLimit_;
    TStorageFileHeader header_;
    TChainInFile fileTable_;
    TFilesMap filesMap_;
};

// Address of the file-table chain, right behind the container header.
inline constexpr uint32_t kFileTableAddress = 16;

// The stored (not unpacked) bytes of the container's file with this name,
// ASCII case ignored; the last of several matching entries wins. None when
// the name is not there or the file table's block headers do not read.
// Other damage throws EStorageException.
std::optional<std::vector<uint8_t>> FindContainerFile(std::span<const uint8_t> container, std::string_view name);

} // namespace morvane
