#include "lowlevel/Utf16.h"

#include "lowlevel/Bytes.h"
#include "lowlevel/Utf8.h"

namespace morvane {

std::string Utf16ToUtf8(const uint8_t* data, std::size_t units) {
    std::string out;
    out.reserve(units);
    auto put = [&out](uint32_t cp) { AppendUtf8(out, cp); };
    for (std::size_t i = 0; i < units; ++i) {
        const uint32_t u = Le16(data + 2 * i);
        if (u == 0) break;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            const uint32_t lo = Le16(data + 2 * (i + 1));
            if (lo >= 0xDC00 && lo < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                put(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        // Only the unpaired unit is consumed, so the one after it is still decoded by itself.
        if (u >= 0xD800 && u < 0xE000)
            put('?');
        else
            put(u);
    }
    return out;
}

} // namespace morvane
