#include "DirRecord.h"

#include <array>
#include <cstring>

#include "StorageException.h"
#include "Utf16ToUtf8.h"

namespace morvane {

bool TDirRecord::ReadFrom(TChainInFile& fileTable)
{
    std::array<uint8_t, 12> entry{};
    if (fileTable.Read(entry) < entry.size())
        return false;
    std::memcpy(&HeaderAddress, entry.data(), 4);
    std::memcpy(&DataAddress, entry.data() + 4, 4);
    std::memcpy(&Reserved, entry.data() + 8, 4);
    return true;
}

void TFileHeader::ReadFrom(TChainInFile& headerChain)
{
    const uint32_t size = headerChain.DataSize();
    if (size < 24)
        return;
    const std::vector<uint8_t> header = headerChain.ReadAll();
    const std::size_t chars = (size - 20) / 2 - 2;
    Name = Utf16LeToUtf8(std::span<const uint8_t>(header).subspan(20, 2 * chars));
    if (size % 2 != 0)
        throw EStorageException(kMsgNameRead);
}

} // namespace morvane
