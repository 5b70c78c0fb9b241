#include "storage/Inflate.h"

#include <zlib.h>

#include "lowlevel/Cancel.h"
#include "lowlevel/ThreadScratch.h"

#include <algorithm>
#include <limits>

namespace morvane {
namespace {

// Ends the inflate stream however the call leaves.
struct InflateStream {
    z_stream z{};
    InflateStream() {
        const int rc = inflateInit2(&z, -15);
        if (rc != Z_OK) throw EZDecompressionError(rc, zError(rc), z.msg ? z.msg : "");
    }
    ~InflateStream() { inflateEnd(&z); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
};

std::string LimitMessage(uint64_t limit) {
    return "Распакованные данные превышают допустимый размер [" + std::to_string(limit) + " байт]";
}

} // namespace

std::vector<uint8_t> InflateRaw(std::span<const uint8_t> input, uint64_t maxOutput, const std::stop_token& stop) {
    InflateStream s;
    // The output is gathered in the thread's own room, kept from the file
    // before (up to 256 KB), and copied once into a result of its
    // exact size: no buffer grown and copied in steps, no zeroing, and one
    // allocation per file for the allocator shared by all threads. Room
    // that must grow starts at the input size rounded up to 256 times four
    // (configuration text packs about five to one) and then doubles.
    MORVANE_THREAD_ROOM TThreadScratch room(std::size_t{256} << 10);
    const uint64_t step = std::max<uint64_t>(256, (uint64_t(input.size()) + 255) & ~uint64_t(255));
    TThreadScratch::TUse out(room, static_cast<std::size_t>(std::min(step * 4, maxOutput)));

    // With a stop to heed, inflate gets a few megabytes of room per call and
    // the stop is looked at between calls; the output is the same.
    const uInt maxChunk = stop.stop_possible() ? uInt(8) << 20 : std::numeric_limits<uInt>::max();
    const uint8_t* in = input.data();
    uint64_t inLeft = input.size();
    uint64_t produced = 0;
    uint8_t noRoom = 0;
    for (;;) {
        if (s.z.avail_in == 0 && inLeft > 0) {
            s.z.next_in = const_cast<Bytef*>(in);
            s.z.avail_in = uInt(std::min<uint64_t>(inLeft, maxChunk));
        }
        // At the ceiling inflate still runs with no output room: it may yet
        // reach the stream's end without producing another byte.
        bool full = false;
        if (produced == out.Size()) {
            if (out.Size() < maxOutput)
                out.Grow(
                    static_cast<std::size_t>(std::min<uint64_t>(std::max<uint64_t>(out.Size() * 2, step), maxOutput)),
                    static_cast<std::size_t>(produced));
            else
                full = true;
        }
        s.z.next_out = full ? &noRoom : out.Data() + produced;
        s.z.avail_out = full ? 0 : uInt(std::min<uint64_t>(out.Size() - produced, maxChunk));
        const uInt inBefore = s.z.avail_in;
        const uInt outBefore = s.z.avail_out;

        const int rc = inflate(&s.z, Z_NO_FLUSH);

        const uInt consumed = inBefore - s.z.avail_in;
        in += consumed;
        inLeft -= consumed;
        produced += outBefore - s.z.avail_out;
        if (rc == Z_STREAM_END) break;
        ThrowIfCancelled(stop);
        if (full && rc == Z_BUF_ERROR) // output pending and nowhere to put it
            throw EZDecompressionError(Z_MEM_ERROR, LimitMessage(maxOutput));
        if (rc == Z_NEED_DICT) // raw deflate has no dictionary id; cannot happen
            throw EZDecompressionError(Z_DATA_ERROR, zError(Z_DATA_ERROR));
        if (rc < 0) throw EZDecompressionError(rc, zError(rc), s.z.msg ? s.z.msg : "");
    }
    return std::vector<uint8_t>(out.Data(), out.Data() + produced);
}

} // namespace morvane
