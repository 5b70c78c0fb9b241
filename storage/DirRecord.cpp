#include "storage/DirRecord.h"

#include <array>
#include <cstring>

#include "storage/StorageException.h"
#include "lowlevel/Utf16.h"

namespace morvane {

bool TDirRecord::ReadFrom(TChainInFile& fileTable) {
    std::array<uint8_t, 12> entry{};
    if (fileTable.Read(entry) < entry.size()) return false;
    std::memcpy(&HeaderAddress, entry.data(), 4);
    std::memcpy(&DataAddress, entry.data() + 4, 4);
    std::memcpy(&Reserved, entry.data() + 8, 4);
    return true;
}

void TFileHeader::ReadFrom(TChainInFile& headerChain) {
    const uint32_t size = headerChain.DataSize();
    if (size < 24) return;
    const std::vector<uint8_t> header = headerChain.ReadAll();
    // For a size of 32 this gives (32 - 20) / 2 - 2 = 4 characters; the minimum of 24 gives 0.
    const std::size_t chars = (size - 20) / 2 - 2;
    // Names are ASCII in practice; other characters are kept whole.
    Name = Utf16ToUtf8(header.data() + 20, chars);
    if (size % 2 != 0) throw EStorageException(kMsgNameRead);
}

} // namespace morvane
