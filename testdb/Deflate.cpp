#include "testdb/Deflate.h"

#include <zlib.h>

#include <stdexcept>

namespace morvane::fixtures {

std::vector<uint8_t> DeflateRaw(std::span<const uint8_t> bytes, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&z, uLong(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const auto produced = out.size() - z.avail_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    out.resize(produced);
    return out;
}

std::vector<uint8_t> DeflateRaw(std::string_view text, int level) {
    return DeflateRaw(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), level);
}

} // namespace morvane::fixtures
