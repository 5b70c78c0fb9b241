#pragma once
// Container header, 16 bytes at offset 0 (numbers little-endian):
//   0  4  address of the first free block, 7FFFFFFF when there is none
//   4  4  default block size
//   8  8  not read
// Kept for completeness; reading the container does not depend on it.
#include <cstdint>
#include <span>

#include "storage/StorageException.h"

namespace morvane {

// A block or chain address that means "none".
inline constexpr uint32_t kNoBlock = 0x7FFFFFFF;

struct TStorageFileHeader {
    uint32_t FreeBlock = kNoBlock;
    uint32_t BlockSize = 0;

    // Throws EStorageException "Не удалось прочесть заголовок файла" when the
    // container is shorter than 16 bytes.
    void ReadFrom(std::span<const uint8_t> container);
};

} // namespace morvane
