#pragma once
// Colour of a page-map cell from its entry. The empty colour is the system's
// grey text, so the window supplies it; the others are fixed: the palette of
// Okabe and Ito, whose colours stay apart on white and for readers who do
// not tell red from green.
#include <cstddef>
#include <cstdint>

namespace morvane {

enum class TMapColour : uint8_t {
    Empty,        // status 0: the system's grey-text colour
    Errors,       // status 2: vermillion 213, 94, 0
    Service,      // kind 1: reddish purple 204, 121, 167
    Data,         // kind 2: blue 0, 114, 178
    Index,        // kind 3: orange 230, 159, 0
    Blob,         // kind 4: bluish green 0, 158, 115
    Header,       // any other kind (the header page): black
    ObjectHeader, // kind 5, object header and allocation pages: sky blue 86, 180, 233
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

struct TMapRgb {
    uint8_t R, G, B;
};

// The fixed colours; Empty gives a neutral grey for callers without a system
// palette.
inline TMapRgb RgbOf(TMapColour c) {
    switch (c) {
    case TMapColour::Empty: return {128, 128, 128};
    case TMapColour::Errors: return {213, 94, 0};
    case TMapColour::Service: return {204, 121, 167};
    case TMapColour::Data: return {0, 114, 178};
    case TMapColour::Index: return {230, 159, 0};
    case TMapColour::Blob: return {0, 158, 115};
    case TMapColour::Header: return {0, 0, 0};
    case TMapColour::ObjectHeader: return {86, 180, 233};
    }
    return {0, 0, 0};
}

} // namespace morvane
