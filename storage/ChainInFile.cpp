#include "storage/ChainInFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "storage/HexField.h"
#include "storage/StorageException.h"

namespace morvane {
namespace {

uint32_t HexOrThrow(const uint8_t* field, const char* message) {
    // Nine bytes are the eight digits and the separator behind them, which is thereby checked too.
    const auto value = HexFieldToInt(std::span<const uint8_t>(field, 9), 8);
    if (!value) throw EStorageException(message);
    return *value;
}

} // namespace

TChainInFile::TChainInFile(std::span<const uint8_t> container, uint32_t firstBlock)
    : container_(container), firstBlock_(firstBlock) {}

void TChainInFile::ReadBlockHeaders() {
    blocks_.clear();
    blocks_.reserve(20);
    dataSize_ = 0;
    position_ = 0;
    blockIndex_ = 0;
    blockOffset_ = 0;

    // Honest blocks never overlap and each takes at least a header, so a
    // chain cannot have more blocks than that; a repeated address is a loop.
    const uint64_t maxBlocks = container_.size() / kBlockHeaderSize;
    std::unordered_set<uint32_t> seen;

    uint32_t address = firstBlock_;
    while (address != kNoBlock) {
        if (!seen.insert(address).second) throw EStorageException(kMsgChainLoop);
        // A memory container can be positioned anywhere; a block past its end
        // shows up as a short header read.
        if (uint64_t(address) + kBlockHeaderSize > container_.size()) throw EStorageException(kMsgChainHeaderShort);
        const uint8_t* h = container_.data() + address;
        if (h[0] != 0x0D || h[1] != 0x0A || h[29] != 0x0D || h[30] != 0x0A)
            throw EStorageException(kMsgChainHeaderFormat);

        TChainBlockHeaderBin block;
        block.Address = address;
        block.Size = HexOrThrow(h + 11, kMsgChainBlockSize);
        // Only the first header's data size counts. The test works because the block is added to
        // the list further down.
        if (blocks_.empty()) dataSize_ = HexOrThrow(h + 2, kMsgChainDataSize);
        address = HexOrThrow(h + 20, kMsgChainNextBlock);
        if (blocks_.size() >= maxBlocks) throw EStorageException(kMsgChainTooLong);
        blocks_.push_back(block);
    }
}

// Walks from the first block each time. With blocks of 100 and 50 bytes, Seek(120) passes the
// first and stops in the second at offset 20; Seek(100) stays in the first at offset 100, and the
// next Read steps over with a portion of 0 bytes.
void TChainInFile::Seek(uint32_t position) {
    if (position > dataSize_) throw EStorageException(kMsgChainSeek);
    position_ = 0;
    blockIndex_ = 0;
    blockOffset_ = 0;
    while (position_ < position) {
        if (std::size_t(blockIndex_) >= blocks_.size()) throw EStorageException(kMsgChainPastLastBlock);
        const uint32_t rest = position - position_;
        const uint32_t size = blocks_[blockIndex_].Size;
        if (size < rest) {
            position_ += size;
            ++blockIndex_;
        } else {
            blockOffset_ = rest;
            position_ += rest;
        }
    }
}

std::size_t TChainInFile::Read(std::span<uint8_t> buffer) {
    // The subtraction cannot wrap, since the position never exceeds the data size.
    const std::size_t count = std::min<uint64_t>(buffer.size(), dataSize_ - position_);
    std::size_t done = 0;
    while (done < count) {
        if (std::size_t(blockIndex_) >= blocks_.size()) throw EStorageException(kMsgChainPastLastBlock);
        const TChainBlockHeaderBin& block = blocks_[blockIndex_];
        const uint32_t offset = blockOffset_;
        const uint32_t room = block.Size - offset;
        const uint64_t rest = count - done;
        uint32_t n;
        // When the room equals the rest, the other branch runs and the cursor moves on to the
        // start of the next block.
        if (room > rest) {
            n = uint32_t(rest);
            blockOffset_ = offset + n;
        } else {
            n = room;
            ++blockIndex_;
            blockOffset_ = 0;
        }
        const uint64_t at = uint64_t(block.Address) + kBlockHeaderSize + offset;
        // The first test must precede the subtraction, which would wrap if the portion began past
        // the container's end.
        if (at > container_.size() || container_.size() - at < n) throw EStorageException(kMsgChainReadPortion);
        if (n > 0) std::memcpy(buffer.data() + done, container_.data() + at, n);
        position_ += n;
        done += n;
    }
    return count;
}

std::vector<uint8_t> TChainInFile::ReadAll() {
    Seek(0);
    if (dataSize_ > container_.size()) throw EStorageException(kMsgChainDataTooLarge);
    std::vector<uint8_t> data(dataSize_);
    Read(data);
    return data;
}

} // namespace morvane
