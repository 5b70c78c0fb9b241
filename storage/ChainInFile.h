#pragma once
// A chain of blocks inside a container held in memory.
//
// Block header, 31 bytes, then the block's data area of "block size" bytes:
//   0   2  CR LF
//   2   8  data size of the whole chain, hex text (first block only)
//   10  1  space
//   11  8  block size, hex text
//   19  1  space
//   20  8  address of the next block, hex text; 7FFFFFFF ends the chain
//   28  1  space
//   29  2  CR LF
// A chain's data is the data areas in chain order, cut at the data size.
//
// The chain views the container's bytes and does not own them: the container
// must outlive it.
#include <cstdint>
#include <span>
#include <vector>

#include "storage/StorageException.h"
#include "storage/StorageFileHeader.h"

namespace morvane {

inline constexpr uint32_t kBlockHeaderSize = 31;

struct TChainBlockHeaderBin {
    uint32_t Address = 0; // offset of the block header
    uint32_t Size = 0;    // length of the block's data area
};

using TChainBlockHeaderBinList = std::vector<TChainBlockHeaderBin>;

class TChainInFile {
public:
    TChainInFile(std::span<const uint8_t> container, uint32_t firstBlock);

    // Walks the chain and fills Blocks and DataSize. Throws EStorageException
    // on a damaged header, a chain that comes back to one of its blocks, or
    // one with more blocks than the container has room for.
    void ReadBlockHeaders();

    // 0 <= position <= DataSize.
    void Seek(uint32_t position);
    // Reads up to buffer.size() bytes from Position; returns the count,
    // which is short only at the end of the chain's data.
    std::size_t Read(std::span<uint8_t> buffer);
    // Seeks to 0 and reads all DataSize bytes. Refuses (before allocating) a
    // data size larger than the whole container.
    std::vector<uint8_t> ReadAll();

    uint32_t FirstBlock() const { return firstBlock_; }
    const TChainBlockHeaderBinList& Blocks() const { return blocks_; }
    uint32_t DataSize() const { return dataSize_; }
    uint32_t Position() const { return position_; }
    int32_t BlockIndex() const { return blockIndex_; }
    uint32_t BlockOffset() const { return blockOffset_; }

private:
    std::span<const uint8_t> container_;
    uint32_t firstBlock_;
    TChainBlockHeaderBinList blocks_;
    uint32_t dataSize_ = 0;
    uint32_t position_ = 0;
    int32_t blockIndex_ = 0;
    uint32_t blockOffset_ = 0;
};

} // namespace morvane
