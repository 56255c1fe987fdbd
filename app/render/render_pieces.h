#pragma once

// Small pieces the scene renderer's files share: colours and rectangles in SDL's terms.

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/scene/math.h"

namespace okey::render {

inline Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

inline SDL_Color sdlColor(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

inline float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

inline double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

inline SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

inline SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The whole pixels a set of points can reach, `margin` pixels wider on every side for the
// rounding of the drawing code.
inline SDL_Rect pixelBounds(const Vec2* points, int n, int margin) {
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
    }
    // Far outside any target: kept in int range, and cut to the clip later.
    auto clamp = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
    const int left = static_cast<int>(std::floor(clamp(x0))) - margin;
    const int top = static_cast<int>(std::floor(clamp(y0))) - margin;
    const int right = static_cast<int>(std::ceil(clamp(x1))) + margin;
    const int bottom = static_cast<int>(std::ceil(clamp(y1))) + margin;
    return {left, top, right - left, bottom - top};
}

inline bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// How far along a radial fill's sweep (degrees, 0 to 360) the direction (dx, dy) in pixels
// from its centre lies: a pixel is drawn when its centre's is under the sweep, so the same
// pixels are in whether the fill is drawn whole or in parts.
inline float alongSweep(float start, float direction, Vec2 unitsPerPixel, float dx, float dy) {
    // In the node's own units y runs up.
    const float degrees = std::atan2(-dy * unitsPerPixel.y, dx * unitsPerPixel.x) * 57.2957795f;
    return std::fmod(direction * (degrees - start) + 720, 360.f);
}

}  // namespace okey::render
