/*
 * Explains a failed open by rereading the first bytes of the file and testing them from the most
 * basic fault to the most specific, so each answer presumes the earlier checks passed.
 */
#include "analysis/OpenFailure.h"

#include <cstring>

#include "lowlevel/Bytes.h"
#include "lowlevel/DBException.h"
#include "lowlevel/DBFile.h"

namespace morvane {

std::string HeaderFailureCause(const TDBFile& file) {
    if (file.FileSize() == 0) return "пустой файл";
    uint8_t h[24] = {};
    const std::size_t got = file.ReadAt(0, h);
    // A file shorter than the signature also counts as having none.
    if (got < 8 || std::memcmp(h, "1CDBMSV8", 8) != 0) return "не является базой 1С:Предприятия: нет подписи 1CDBMSV8";
    // Signature, version, page count, a word; the 8.3.8 layout adds the page size.
    const bool v838 = got >= 12 && Le32(h + 8) == kVersion838;
    // With 22 bytes, an 8.3.8 header is cut short (24 needed), while another version's is complete
    // (20).
    const std::size_t needed = v838 ? 24 : 20;
    if (got < needed)
        return "обрезан: заголовок занимает " + std::to_string(got) + " байт из " + std::to_string(needed);
    if (v838)
        return "неверный размер страницы в заголовке: " + std::to_string(Le32(h + 20)) +
               " (ожидается степень двойки от 4096 до 65536)";
    return "заголовок не читается";
}

std::string HeaderFailureText(const std::string& fileName, const std::string& cause) {
    return std::string(kMsgReadError) + " \"" + fileName + "\": " + cause;
}

} // namespace morvane
