#pragma once
// Raw-deflate unpacking (RFC 1951, no zlib or gzip wrapper), used for every
// packed configuration file and for the DBNames row.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace morvane {

// A zlib failure: zlib's result code and zlib's text for that code (what()).
// Detail() holds the stream's own, more specific text when zlib gave one.
class EZDecompressionError : public std::runtime_error {
public:
    EZDecompressionError(int code, const std::string& message, std::string detail = {})
        : std::runtime_error(message), code_(code), detail_(std::move(detail)) {}
    int Code() const { return code_; }
    const std::string& Detail() const { return detail_; }

private:
    int code_;
    std::string detail_;
};

// Default ceiling on unpacked output. Deflate packs at most about 1:1032, so
// a large damaged or hostile blob could otherwise ask for tens of gigabytes.
inline constexpr uint64_t kInflateLimit = uint64_t(1) << 30;

// Unpacks the whole deflate stream of input; bytes behind the stream's end are
// ignored. Input that ends early, bad data, or output above maxOutput bytes
// throw EZDecompressionError (the last with code Z_MEM_ERROR). A stop request
// ends a long unpacking within a few megabytes of output (EAnalysisCancelled).
std::vector<uint8_t> InflateRaw(std::span<const uint8_t> input, uint64_t maxOutput = kInflateLimit,
                                const std::stop_token& stop = {});

} // namespace morvane
