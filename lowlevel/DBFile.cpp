#include "DBFile.h"

#include <cstring>

#include "Bytes.h"
#include "DBException.h"

namespace morvane {

void TDBFile::ReadExact(uint64_t offset, std::span<uint8_t> out) const {
    if (source_->ReadAt(offset, out) != out.size()) throw EDB8Exception(kMsgShortRead);
}

bool TDBFileHeader::ReadHeader() {
    uint8_t h[24] = {};
    const std::size_t got = file_.ReadAt(0, h);
    Problem.clear();
    if (got < 8 || std::memcmp(h, "1CDBMSV8", 8) != 0) return false;
    Version = Le32(h + 8);
    const std::size_t need = Le32(h + 8) == kVersion838 ? 24 : 20;
    if (got < need) {
        Problem = "заголовок обрывается: в файле " + std::to_string(got) + " байт из " + std::to_string(need);
        return false;
    }
    PageCount = Le32(h + 12);
    Unnamed = Le32(h + 16);
    if (Version == kVersion838) {
        const uint32_t ps = Le32(h + 20);
        if (ps < 4096 || ps > 65536 || (ps & (ps - 1)) != 0) {
            Problem = "неверный размер страницы в заголовке: " + std::to_string(ps) +
                      " (ожидается степень двойки от 4096 до 65536)";
            return false;
        }
        PageSize = ps;
        Layout = TDBLayout::V838;
    } else {
        PageSize = 4096;
        Layout = TDBLayout::Legacy;
    }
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
