#pragma once
// The bytes a brace text's structure hangs on, 64 at a time: a bit per byte
// for each "{", "}" and '"'. A run of ordinary text then costs a few
// instructions however long it is.
#include <cstddef>
#include <cstdint>

namespace morvane {

struct TStructuralMasks {
    uint64_t Opens = 0, Closes = 0, Quotes = 0;
};

// The masks of data[base, min(base + 64, end)), bit i for data[base + i];
// nothing when base >= end.
TStructuralMasks StructuralMasks(const char* data, std::size_t base, std::size_t end);

// The ways of finding them, the widest the processor has taken by
// StructuralMasks: AVX2 (chosen at run time, the program being built for
// every x86-64), SSE2, or byte by byte. Each gives the same masks.
enum class TMaskWay { Bytes, Sse2, Avx2 };
bool MaskWayAvailable(TMaskWay way);
TStructuralMasks StructuralMasksBy(TMaskWay way, const char* data, std::size_t base, std::size_t end);

} // namespace morvane
