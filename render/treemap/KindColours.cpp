/*
 * Picks and adjusts the treemap's colours. A kind's name or index gives the base colour, a shade
 * step sets neighbours apart within it, and the resulting fill decides the text colour and is
 * written out as hex.
 */
#include "render/treemap/KindColours.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace morvane {

namespace {

// The narrowing casts keep the low byte of each shift: 0x4E79A7 becomes 4E, 79, A7.
constexpr TRgb Hex(uint32_t v) { return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

constexpr std::array<std::pair<std::string_view, TRgb>, 17> kKnown{{
    {"Документы", Hex(0x4E79A7)},
    {"Справочники", Hex(0x59A14F)},
    {"РегистрыНакопления", Hex(0xF28E2B)},
    {"РегистрыСведений", Hex(0xB07AA1)},
    {"РегистрыБухгалтерии", Hex(0x76B7B2)},
    {"РегистрыРасчета", Hex(0xEDC948)},
    {"ЖурналыДокументов", Hex(0x9C755F)},
    {"ПланыВидовХарактеристик", Hex(0xFF9DA7)},
    {"ПланыСчетов", Hex(0xE15759)},
    {"ПланыОбмена", Hex(0x8CD17D)},
    {"ПланыРасчетов", Hex(0xD7B5A6)},
    {"Константы", Hex(0xD4A6C8)},
    {"Перечисления", Hex(0x86BCB6)},
    {"Последовательности", Hex(0xF1CE63)},
    {"БизнесПроцессы", Hex(0xA0CBE8)},
    {"ЗадачиБП", Hex(0xFFBE7D)},
    {"Платформа", Hex(0xA5A5A5)},
}};

// For kinds outside the list.
constexpr std::array<TRgb, 8> kSpare{Hex(0x499894), Hex(0xB6992D), Hex(0x79706E), Hex(0xD37295),
                                     Hex(0x9D7660), Hex(0x6A9FD4), Hex(0xBAB0AC), Hex(0xC9A227)};

} // namespace

// index matters only for kinds outside the list; a negative one counts as 0, and index 8 wraps
// round to the first spare colour.
TRgb KindColour(std::string_view kind, int index) {
    for (const auto& [name, colour] : kKnown)
        if (name == kind) return colour;
    return kSpare[static_cast<std::size_t>(std::max(index, 0)) % kSpare.size()];
}

TRgb ShadeOf(TRgb c, int step) {
    auto mix = [step](uint8_t v) {
        const double f = 0.07 * step;
        const double r = f >= 0 ? v + (255 - v) * f : v * (1 + f);
        // Adding 0.5 rounds: 100 at step 2 is 100 + 155 * 0.14 = 121.7, stored as 122. The clamp
        // must precede the cast, as large steps leave the byte range.
        return static_cast<uint8_t>(std::clamp(r + 0.5, 0.0, 255.0));
    };
    return {mix(c.R), mix(c.G), mix(c.B)};
}

int ShadeStep(std::size_t n) {
    // No two adjacent entries are equal, nor are the last and the first, so neighbours still
    // differ where the cycle restarts.
    static constexpr int kSteps[] = {0, 2, -1, 3, 1, -2};
    return kSteps[n % std::size(kSteps)];
}

std::string HexColour(TRgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.R, c.G, c.B);
    return buf;
}

TRgb TextColourOn(TRgb c) {
    const double luma = 0.299 * c.R + 0.587 * c.G + 0.114 * c.B;
    return luma > 150 ? TRgb{0x1A, 0x1A, 0x1A} : TRgb{0xFF, 0xFF, 0xFF};
}

} // namespace morvane
