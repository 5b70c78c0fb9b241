#include "parser/StructuralMasks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Not on Windows: GCC there keeps the stack aligned to 16 bytes only, and a
// 32-byte value it spills could fault.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define MORVANE_MASKS_AVX2 1
#endif

namespace morvane {

namespace {

TStructuralMasks MasksByBytes(const char* data, std::size_t base, std::size_t end) {
    TStructuralMasks m;
    const std::size_t n = end - base < 64 ? end - base : 64;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = data[base + i];
        const uint64_t bit = uint64_t{1} << i;
        if (c == '{') m.Opens |= bit;
        if (c == '}') m.Closes |= bit;
        if (c == '"') m.Quotes |= bit;
    }
    return m;
}

#if defined(__SSE2__)
// 64 whole bytes at at, 16 at a time.
TStructuralMasks MasksBySse2(const char* at) {
    const auto* v = reinterpret_cast<const __m128i*>(at);
    const __m128i v0 = _mm_loadu_si128(v), v1 = _mm_loadu_si128(v + 1), v2 = _mm_loadu_si128(v + 2),
                  v3 = _mm_loadu_si128(v + 3);
    const auto mask = [&](char c) {
        const __m128i x = _mm_set1_epi8(c);
        const auto bits = [&](__m128i w) {
            return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, x)))};
        };
        return bits(v0) | bits(v1) << 16 | bits(v2) << 32 | bits(v3) << 48;
    };
    return {mask('{'), mask('}'), mask('"')};
}
#endif

#if defined(MORVANE_MASKS_AVX2)
// The same 32 at a time (no lambdas here: they would not take the target).
__attribute__((target("avx2"))) uint64_t MaskByAvx2(const char* at, char c) {
    const __m256i x = _mm256_set1_epi8(c);
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, x)))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, x)))} << 32;
}

__attribute__((target("avx2"))) TStructuralMasks MasksByAvx2(const char* at) {
    return {MaskByAvx2(at, '{'), MaskByAvx2(at, '}'), MaskByAvx2(at, '"')};
}

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool kHasAvx2 = ProcessorHasAvx2();
#endif

// The widest way this processor has, chosen once.
#if defined(MORVANE_MASKS_AVX2)
const TMaskWay kBestWay = kHasAvx2 ? TMaskWay::Avx2 : TMaskWay::Sse2;
#elif defined(__SSE2__)
constexpr TMaskWay kBestWay = TMaskWay::Sse2;
#else
constexpr TMaskWay kBestWay = TMaskWay::Bytes;
#endif

} // namespace

bool MaskWayAvailable(TMaskWay way) {
    switch (way) {
    case TMaskWay::Bytes: return true;
#if defined(__SSE2__)
    case TMaskWay::Sse2: return true;
#endif
#if defined(MORVANE_MASKS_AVX2)
    case TMaskWay::Avx2: return kHasAvx2;
#endif
    default: return false;
    }
}

TStructuralMasks StructuralMasksBy(TMaskWay way, const char* data, std::size_t base, std::size_t end) {
    if (base >= end) return {};
    if (base + 64 <= end) {
#if defined(MORVANE_MASKS_AVX2)
        if (way == TMaskWay::Avx2 && kHasAvx2) return MasksByAvx2(data + base);
#endif
#if defined(__SSE2__)
        if (way != TMaskWay::Bytes) return MasksBySse2(data + base);
#endif
    }
    return MasksByBytes(data, base, end);
}

TStructuralMasks StructuralMasks(const char* data, std::size_t base, std::size_t end) {
    return StructuralMasksBy(kBestWay, data, base, end);
}

} // namespace morvane
