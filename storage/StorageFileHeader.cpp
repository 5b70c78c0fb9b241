#include "storage/StorageFileHeader.h"

#include <cstring>

#include "storage/StorageException.h"

namespace morvane {

void TStorageFileHeader::ReadFrom(std::span<const uint8_t> container) {
    if (container.size() < 16) throw EStorageException(kMsgNoContainerHeader);
    std::memcpy(&FreeBlock, container.data(), 4);
    std::memcpy(&BlockSize, container.data() + 4, 4);
}

} // namespace morvane
