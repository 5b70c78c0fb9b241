#pragma once
// Sizes 2 GiB and more apart, and equal ones, for the sorts over sizes: a
// comparison by a difference cut to 32 bits would see 2^31 as negative and
// 2^32 as no difference.
#include <cstdint>
#include <utility>

namespace morvane::test {

inline constexpr uint64_t kFarApartBase = 7;
// Names in the order added and the size each carries: ascending is a b c d e
// (a and b equal, in the order added), descending e d c a b.
inline constexpr std::pair<const char*, uint64_t> kFarApart[] = {{"e", kFarApartBase + (1ull << 32) + 1},
                                                                 {"a", kFarApartBase},
                                                                 {"c", kFarApartBase + (1ull << 31)},
                                                                 {"b", kFarApartBase},
                                                                 {"d", kFarApartBase + (1ull << 32)}};

} // namespace morvane::test
