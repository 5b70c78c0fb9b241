/*
 * Turns page 0 into the geometry that later page arithmetic depends on. ReadHeader has to succeed
 * before SeekPage is of use: until PageCount is set it is 0, and SeekPage refuses every page.
 */
#include "lowlevel/DBFile.h"

#include <cstring>

#include "lowlevel/Bytes.h"
#include "lowlevel/DBException.h"

namespace morvane {

void TDBFile::ReadExact(uint64_t offset, std::span<uint8_t> out) const {
    if (source_->ReadAt(offset, out) != out.size()) throw EDB8Exception(kMsgShortRead);
}

bool TDBFileHeader::ReadHeader() {
    uint8_t h[24] = {};
    const std::size_t got = file_.ReadAt(0, h);
    if (got < 8 || std::memcmp(h, "1CDBMSV8", 8) != 0) return false;
    if (got < 12) return false;
    Version = Le32(h + 8);
    if (got < 16) return false;
    PageCount = Le32(h + 12);
    if (got < 20) return false;
    Unnamed = Le32(h + 16);
    if (Version == kVersion838) {
        if (got < 24) return false;
        const uint32_t ps = Le32(h + 20);
        // ps & (ps - 1) clears the lowest set bit, so only a power of two gives 0: 8192 passes,
        // while 12288 leaves 8192 and is refused.
        if (ps < 4096 || ps > 65536 || (ps & (ps - 1)) != 0) return false;
        PageSize = ps;
        Layout = TDBLayout::V838;
    } else {
        PageSize = 4096;
        Layout = TDBLayout::Legacy;
    }
    // Copied only after all checks, so a refused header leaves the file's geometry as it was.
    file_.PageSize = PageSize;
    file_.Layout = Layout;
    file_.Version = Version;
    file_.PageCount = PageCount;
    return true;
}

std::string TDBFileHeader::VersionText() const {
    return std::to_string(Version & 0xFF) + "." + std::to_string((Version >> 8) & 0xFF) + "." +
           std::to_string((Version >> 16) & 0xFF) + "." + std::to_string(Version >> 24);
}

uint64_t SeekPage(const TDBFile& file, uint32_t page, const char* message) {
    if (page >= file.PageCount) throw EDB8Exception(message);
    return file.PageOffset(page);
}

} // namespace morvane
