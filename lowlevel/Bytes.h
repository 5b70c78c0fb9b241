/*
 * Decodes fields at any alignment; the caller must guarantee 2, 4 or 8 readable bytes.
 */
#pragma once
// Little-endian numbers inside database pages.
#include <cstdint>
#include <cstring>

namespace morvane {
// Bytes 34 12 give 0x1234.
inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t Le64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
} // namespace morvane
