#pragma once
// Colours of the treemap: one hue per kind of configuration object, the
// same in the window and in the SVG file, and the lighter and darker shades
// that set neighbouring objects apart.
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

struct TRgb {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    bool operator==(const TRgb&) const = default;
};

// The well-known kinds keep their colour in every picture; other kinds take
// the free colours in turn by their index in the picture.
TRgb KindColour(std::string_view kind, int index);
// base made lighter (step > 0) or darker (step < 0), by about 7 % a step.
TRgb ShadeOf(TRgb base, int step);
// Shade step of the n-th object or table of a group: neighbours differ.
int ShadeStep(std::size_t n);
// "#RRGGBB".
std::string HexColour(TRgb c);
// Black or white, whichever reads better on c.
TRgb TextColourOn(TRgb c);

} // namespace morvane
