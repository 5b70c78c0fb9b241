#pragma once
// Colour of a page-map cell from its entry. The empty colour is the system's
// grey text, so the window supplies it; the others are fixed.
#include <cstddef>
#include <cstdint>

namespace morvane {

enum class TMapColour : uint8_t {
    Empty,        // status 0: the system's grey-text colour
    Errors,       // status 2: red 255, 0, 0
    Service,      // kind 1: maroon 128, 0, 0
    Data,         // kind 2: green 0, 128, 0
    Index,        // kind 3: yellow 255, 255, 0
    Blob,         // kind 4: olive 128, 128, 0
    Header,       // any other kind (the header page): aqua 0, 255, 255
    ObjectHeader, // kind 5, object header and allocation pages: purple 160, 32, 240
};

inline constexpr std::size_t kMapColourCount = 8;

inline TMapColour MapColourOf(uint8_t kind, uint8_t status) {
    if (status == 0) return TMapColour::Empty;
    if (status == 2) return TMapColour::Errors;
    switch (kind) {
    case 1: return TMapColour::Service;
    case 2: return TMapColour::Data;
    case 3: return TMapColour::Index;
    case 4: return TMapColour::Blob;
    case 5: return TMapColour::ObjectHeader;
    default: return TMapColour::Header;
    }
}

struct TRgb {
    uint8_t R, G, B;
};

// The fixed colours; Empty gives a neutral grey for callers without a system
// palette.
inline TRgb RgbOf(TMapColour c) {
    switch (c) {
    case TMapColour::Empty: return {128, 128, 128};
    case TMapColour::Errors: return {255, 0, 0};
    case TMapColour::Service: return {128, 0, 0};
    case TMapColour::Data: return {0, 128, 0};
    case TMapColour::Index: return {255, 255, 0};
    case TMapColour::Blob: return {128, 128, 0};
    case TMapColour::Header: return {0, 255, 255};
    case TMapColour::ObjectHeader: return {160, 32, 240};
    }
    return {0, 0, 0};
}

} // namespace morvane
