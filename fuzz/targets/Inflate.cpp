// Raw-deflate unpacking on any bytes, with the default output limit and with
// one a little above the input's size (the limit's own path).
#include "fuzz/FuzzTargets.h"
#include "storage/Inflate.h"
#include "fuzz/Oracle.h"

namespace morvane::fuzz {

void FuzzInflate(std::span<const uint8_t> data) {
    std::size_t full = 0;
    bool complete = false;
    try {
        full = InflateRaw(data).size();
        complete = true;
    } catch (const EZDecompressionError& e) {
        CheckError(e);
    } catch (const std::exception& e) {
        Finding("unpacking failed outside zlib", e.what());
    }
    const uint64_t limit = data.size() + 16;
    try {
        const std::size_t n = InflateRaw(data, limit).size();
        if (n > limit) Finding("output above the limit", std::to_string(n));
        if (complete && n != full) Finding("output differs under a limit", std::to_string(n));
    } catch (const EZDecompressionError& e) {
        CheckError(e);
        if (complete && full <= limit) Finding("limit refused an output within it", std::to_string(full));
    }
}

} // namespace morvane::fuzz
