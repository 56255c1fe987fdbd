#include "app/render/software_blend.h"

#include <SDL.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace okey {

namespace {

// x / 255 rounded down, exact for every product of two bytes.
inline std::uint32_t div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// SDL's tinted blend: the tint scales the source, the source alpha then weighs it against the
// target (straight alpha, so colour is multiplied by alpha here), and the target keeps the rest.
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d, BlendTint t) {
    const std::uint32_t sa = div255((s >> 24) * t.a);
    const std::uint32_t sr = div255(div255(((s >> 16) & 255) * t.r) * sa);
    const std::uint32_t sg = div255(div255(((s >> 8) & 255) * t.g) * sa);
    const std::uint32_t sb = div255(div255((s & 255) * t.b) * sa);
    const std::uint32_t rest = 255 - sa;
    return (sa + div255((d >> 24) * rest)) << 24 | (sr + div255(((d >> 16) & 255) * rest)) << 16 |
           (sg + div255(((d >> 8) & 255) * rest)) << 8 | (sb + div255((d & 255) * rest));
}

#if defined(__SSE2__)
inline __m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// Two pixels as 16-bit lanes (B, G, R, A each).
inline __m128i blendPair(__m128i s, __m128i d, __m128i tint, __m128i alphaLanes) {
    s = div255(_mm_mullo_epi16(s, tint));
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    __m128i weighed = div255(_mm_mullo_epi16(s, sa));
    weighed = _mm_or_si128(_mm_andnot_si128(alphaLanes, weighed), _mm_and_si128(alphaLanes, s));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), sa);
    return _mm_add_epi16(weighed, div255(_mm_mullo_epi16(d, rest)));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define OKEY_BLEND_AVX2 1
// The same steps as blendPair on eight pixels at a time (unpacking and packing work within each
// 128-bit half, so the pixels come back in their order).
__attribute__((target("avx2"))) inline __m256i div255(__m256i x) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i blendPair(__m256i s, __m256i d, __m256i tint,
                                                         __m256i alphaLanes) {
    s = div255(_mm256_mullo_epi16(s, tint));
    const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    __m256i weighed = div255(_mm256_mullo_epi16(s, sa));
    weighed =
        _mm256_or_si256(_mm256_andnot_si256(alphaLanes, weighed), _mm256_and_si256(alphaLanes, s));
    const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
    return _mm256_add_epi16(weighed, div255(_mm256_mullo_epi16(d, rest)));
}

// Returns how many pixels it did: the rest (fewer than eight) is left to the caller.
__attribute__((target("avx2"))) int blendRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n,
                                                 BlendTint t) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tint = _mm256_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g,
                                          t.b, t.a, t.r, t.g, t.b);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo = blendPair(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero),
                                     tint, alphaLanes);
        const __m256i hi = blendPair(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero),
                                     tint, alphaLanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

void blendRow(std::uint32_t* d, const std::uint32_t* s, int n, BlendTint t) {
    int i = 0;
#if defined(OKEY_BLEND_AVX2)
    if (kHasAvx2) i = blendRowAvx2(d, s, n, t);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo =
            blendPair(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), tint, alphaLanes);
        const __m128i hi =
            blendPair(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), tint, alphaLanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) d[i] = blendPixel(s[i], d[i], t);
}

}  // namespace

void blendTinted(SDL_Surface* target, const SDL_Rect& clip, const std::uint32_t* pixels,
                 int pitchBytes, int width, int height, int x, int y, BlendTint tint) {
    SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect into{x, y, width, height};
    SDL_Rect area{};
    if (!SDL_IntersectRect(&into, &clip, &area) || !SDL_IntersectRect(&area, &bounds, &area))
        return;
    for (int row = area.y; row < area.y + area.h; ++row) {
        auto* d =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                             static_cast<std::ptrdiff_t>(row) * target->pitch) +
            area.x;
        const auto* s = reinterpret_cast<const std::uint32_t*>(
                            reinterpret_cast<const std::uint8_t*>(pixels) +
                            static_cast<std::ptrdiff_t>(row - y) * pitchBytes) +
                        (area.x - x);
        blendRow(d, s, area.w, tint);
    }
}

}  // namespace okey
