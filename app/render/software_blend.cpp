#include "app/render/software_blend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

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

// Where each of `count` target pixels from `first` on samples a source of `size` pixels stretched
// over `span`: the source pixel at or before its centre and the weight (0..255) of the next one.
struct Taps {
    std::vector<int> at;
    std::vector<std::uint32_t> weight;
    std::vector<std::uint16_t> lanes;  // per pixel 256 - weight four times, then weight four times
};

Taps tapsOf(int first, int count, int span, int size) {
    Taps taps;
    taps.at.resize(static_cast<size_t>(count));
    taps.weight.resize(static_cast<size_t>(count));
    taps.lanes.resize(static_cast<size_t>(count) * 8);
    const long long last = static_cast<long long>(size - 1) * 256;
    for (int i = 0; i < count; ++i) {
        // The target pixel's centre in the source, in 256ths of a pixel.
        const long long centre = (2LL * (first + i) + 1) * size * 128 / span - 128;
        const long long pos = std::clamp(centre, 0LL, last);
        const auto k = static_cast<size_t>(i);
        taps.at[k] = static_cast<int>(pos >> 8);
        taps.weight[k] = static_cast<std::uint32_t>(pos & 255);
        for (size_t lane = 0; lane < 4; ++lane) {
            taps.lanes[k * 8 + lane] = static_cast<std::uint16_t>(256 - taps.weight[k]);
            taps.lanes[k * 8 + 4 + lane] = static_cast<std::uint16_t>(taps.weight[k]);
        }
    }
    return taps;
}

// a towards b by f/256, the four channels at once (each stays within its own 16 bits).
inline std::uint32_t lerpPixel(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(OKEY_BLEND_AVX2)
__attribute__((target("avx2"))) inline __m256i mixLanes(__m256i x, __m256i y, __m256i away,
                                                        __m256i towards) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(x, away), _mm256_mullo_epi16(y, towards)), 8);
}

// lerpRow's steps on eight pixels at a time; returns how many it did.
__attribute__((target("avx2"))) int lerpRowAvx2(std::uint32_t* out, const std::uint32_t* a,
                                                const std::uint32_t* b, int n, std::uint32_t f) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i towards = _mm256_set1_epi16(static_cast<short>(f));
    const __m256i away = _mm256_set1_epi16(static_cast<short>(256 - f));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i lo =
            mixLanes(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero), away, towards);
        const __m256i hi =
            mixLanes(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero), away, towards);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

// A row of `n` pixels mixed from two: a towards b by f/256, as lerpPixel does each.
void lerpRow(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int n,
             std::uint32_t f) {
    int i = 0;
#if defined(OKEY_BLEND_AVX2)
    if (kHasAvx2) i = lerpRowAvx2(out, a, b, n, f);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i towards = _mm_set1_epi16(static_cast<short>(f));
    const __m128i away = _mm_set1_epi16(static_cast<short>(256 - f));
    // Each channel's a * (256 - f) + b * f stays below 65,536, so 16-bit lanes hold it.
    auto mix = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, away), _mm_mullo_epi16(y, towards)),
                              8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = mix(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i hi = mix(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) out[i] = lerpPixel(a[i], b[i], f);
}

// One source row stretched across: each of the `n` target pixels the mix of its two taps.
void stretchAcross(std::uint32_t* out, const std::uint32_t* row, int width, const Taps& taps,
                   int n) {
    int c = 0;
#if defined(__SSE2__)
    // Two target pixels at a time, each one's taps side by side in 16-bit lanes, weighed and
    // the halves added; the last source pixel (no right neighbour to read) is left to the rest.
    const __m128i zero = _mm_setzero_si128();
    auto one = [&](int i) {
        const auto k = static_cast<size_t>(i);
        const __m128i pair = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps.at[k])), zero);
        const __m128i weights =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps.lanes.data() + k * 8));
        const __m128i weighed = _mm_mullo_epi16(pair, weights);
        return _mm_srli_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)), 8);
    };
    for (; c + 2 <= n && taps.at[static_cast<size_t>(c) + 1] + 1 < width; c += 2) {
        const __m128i both = _mm_unpacklo_epi64(one(c), one(c + 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(both, zero));
    }
#endif
    for (; c < n; ++c) {
        const int at = taps.at[static_cast<size_t>(c)];
        out[c] = lerpPixel(row[at], row[std::min(at + 1, width - 1)],
                           taps.weight[static_cast<size_t>(c)]);
    }
}

inline std::uint32_t tintPixel(std::uint32_t p, BlendTint t) {
    return (p & 0xFF000000u) | div255(((p >> 16) & 255) * t.r) << 16 |
           div255(((p >> 8) & 255) * t.g) << 8 | div255((p & 255) * t.b);
}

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

void stretchTinted(SDL_Surface* target, const SDL_Rect& clip, const std::uint32_t* pixels,
                   int pitchBytes, int width, int height, const SDL_Rect& into, BlendTint tint,
                   bool blend) {
    if (width <= 0 || height <= 0 || into.w <= 0 || into.h <= 0) return;
    SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect area{};
    if (!SDL_IntersectRect(&into, &clip, &area) || !SDL_IntersectRect(&area, &bounds, &area))
        return;
    const Taps across = tapsOf(area.x - into.x, area.w, into.w, width);
    const Taps down = tapsOf(area.y - into.y, area.h, into.h, height);
    // Source rows are stretched across once each, to the area's width, and two of them mixed
    // down for each target row: about two target rows share each pair.
    const auto n = static_cast<size_t>(area.w);
    std::vector<std::uint32_t> upper(n), lower(n), row(n);
    int upperRow = -1, lowerRow = -1;
    auto stretchRow = [&](int y, std::vector<std::uint32_t>& out) {
        stretchAcross(
            out.data(),
            reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * pitchBytes),
            width, across, area.w);
    };
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    for (int r = 0; r < area.h; ++r) {
        const int y0 = down.at[static_cast<size_t>(r)];
        const int y1 = std::min(y0 + 1, height - 1);
        if (upperRow != y0) {
            if (lowerRow == y0) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            } else {
                stretchRow(y0, upper);
                upperRow = y0;
            }
        }
        if (lowerRow != y1) {
            stretchRow(y1, lower);
            lowerRow = y1;
        }
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                   static_cast<std::ptrdiff_t>(area.y + r) *
                                                       target->pitch) +
                  area.x;
        const std::uint32_t fy = down.weight[static_cast<size_t>(r)];
        if (blend) {
            lerpRow(row.data(), upper.data(), lower.data(), area.w, fy);
            blendRow(d, row.data(), area.w, tint);
        } else if (tinted) {
            lerpRow(row.data(), upper.data(), lower.data(), area.w, fy);
            for (int c = 0; c < area.w; ++c) d[c] = tintPixel(row[static_cast<size_t>(c)], tint);
        } else {
            lerpRow(d, upper.data(), lower.data(), area.w, fy);
        }
    }
}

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
