#pragma once
// The file table (the chain at offset 16) and the files' header chains.
//
// File-table entry, 12 bytes, little-endian:
//   0  4  first block of the file's header chain
//   4  4  first block of the file's data chain
//   8  4  not used
// File header (the data of a header chain):
//   0       20   not used (creation and change times, reserved)
//   20      2·n  name, UTF-16LE, n = (size − 20) / 2 − 2
//   20+2·n  4    terminator
#include <cstdint>
#include <string>

#include "storage/ChainInFile.h"

namespace morvane {

struct TDirRecord {
    uint32_t HeaderAddress = kNoBlock;
    uint32_t DataAddress = kNoBlock;
    uint32_t Reserved = kNoBlock;

    // Reads the next 12 bytes of the file table; false (fields unchanged)
    // when fewer are left.
    bool ReadFrom(TChainInFile& fileTable);
};

struct TFileHeader {
    // The name as UTF-8, decoded from its UTF-16 characters.
    std::string Name;

    // Reads the whole header chain (its blocks already read). A header under
    // 24 bytes has an empty name; one of odd size throws EStorageException
    // "Ошибка чтения имени" after the name is taken.
    void ReadFrom(TChainInFile& headerChain);
};

} // namespace morvane
