#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/render/render_pieces.h"
#include "app/render/scene_renderer.h"

namespace okey {

using namespace render;

namespace {

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           sameColor(a.color, b.color) && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y;
}

long long areaOf(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

// Adds `r` to a set of rectangles. With `disjoint` a new one swallows every one it touches, so
// an item redrawn whole lies inside one of them; otherwise two are joined only where that draws
// fewer pixels (two glows crossing stay two squares, not the screen).
void addDamage(std::vector<SDL_Rect>& areas, SDL_Rect r, bool disjoint = false) {
    if (empty(r)) return;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < areas.size(); ++i) {
            const SDL_Rect& a = areas[i];
            if (!overlaps(a, r) && !(contains(a, r) || contains(r, a))) continue;
            // Kept apart their overlap is drawn twice; joined, their box's corners are drawn.
            const SDL_Rect both = unite(a, r);
            if (!disjoint && areaOf(both) > areaOf(a) + areaOf(r)) continue;
            r = both;
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            grew = true;
            break;
        }
    }
    areas.push_back(r);
}

}  // namespace

// A countdown ring that moved on: the same picture in the same place, only its sweep changed.
bool SceneRenderer::onlySweepMoved(const Item& a, const Item& b) {
    return a.kind == Item::Kind::Pie && b.kind == Item::Kind::Pie && a.serial == b.serial &&
           sameColor(a.color, b.color) && sameRect(a.clip, b.clip) && a.dst.x == b.dst.x &&
           a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h &&
           a.pie.start == b.pie.start && a.pie.direction == b.pie.direction &&
           a.pie.unitsPerPixel.x == b.pie.unitsPerPixel.x &&
           a.pie.unitsPerPixel.y == b.pie.unitsPerPixel.y;
}

// The pixels whose centres lie between the two sweeps: the wedge from the centre to the edge
// of the picture between the two angles, with the corners it passes.
SDL_Rect SceneRenderer::sweptBetween(const Item& a, const Item& b) {
    const Pie& pie = a.pie;
    const float from = std::min(a.pie.sweep, b.pie.sweep), to = std::max(a.pie.sweep, b.pie.sweep);
    const float cx = a.dst.x + a.dst.w / 2, cy = a.dst.y + a.dst.h / 2;
    const float hw = a.dst.w / 2, hh = a.dst.h / 2;
    std::vector<Vec2> points{{cx, cy}};
    constexpr int kSteps = 16;
    for (int k = 0; k <= kSteps; ++k) {
        const float along = from + (to - from) * static_cast<float>(k) / kSteps;
        const float radians = (pie.start + pie.direction * along) / 57.2957795f;
        // The direction in pixels (y down) of that angle in the node's units (y up).
        const float dx = std::cos(radians) / pie.unitsPerPixel.x;
        const float dy = -std::sin(radians) / pie.unitsPerPixel.y;
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
        points.push_back({cx + dx * t, cy + dy * t});
    }
    for (const Vec2 corner : {Vec2{cx - hw, cy - hh}, Vec2{cx + hw, cy - hh},
                              Vec2{cx - hw, cy + hh}, Vec2{cx + hw, cy + hh}}) {
        const float along =
            alongSweep(pie.start, pie.direction, pie.unitsPerPixel, corner.x - cx, corner.y - cy);
        if (along >= from && along <= to) points.push_back(corner);
    }
    const SDL_Rect wedge = pixelBounds(points.data(), static_cast<int>(points.size()), 2);
    return intersection(wedge, unite(a.bounds, b.bounds));
}

std::vector<SDL_Rect> SceneRenderer::damage() const {
    const std::vector<Item>& before = m_shown.items;
    const std::vector<Item>& now = m_next.items;
    const auto& indexOf = m_shownIndex;
    std::vector<char> paired(before.size(), 0);
    std::vector<SDL_Rect> areas;
    // An upright copy or fill lands on the whole pixels SDL cuts its place down to; the others
    // are compared as they are given.
    auto place = [](const Item& i) {
        return SDL_Rect{static_cast<int>(i.dst.x), static_cast<int>(i.dst.y),
                        static_cast<int>(i.dst.w), static_cast<int>(i.dst.h)};
    };
    auto samePlace = [&](const Item& a, const Item& b) {
        if (a.kind == Item::Kind::Rect || (a.kind == Item::Kind::Copy && a.cleanCut))
            return sameRect(place(a), place(b));
        return a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h;
    };
    auto same = [&](const Item& a, const Item& b) {
        if (a.kind != b.kind || a.cleanCut != b.cleanCut || a.serial != b.serial ||
            a.blend != b.blend || a.scale != b.scale || a.angle != b.angle || a.flip != b.flip ||
            !sameColor(a.color, b.color) || !sameRect(a.clip, b.clip) ||
            !sameRect(a.bounds, b.bounds) || !samePlace(a, b) || a.vertexCount != b.vertexCount ||
            a.indexCount != b.indexCount || !(a.pie == b.pie))
            return false;
        for (std::uint32_t i = 0; i < a.vertexCount; ++i)
            if (!sameVertex(m_next.vertices[a.firstVertex + i],
                            m_shown.vertices[b.firstVertex + i]))
                return false;
        for (std::uint32_t i = 0; i < a.indexCount; ++i)
            if (m_next.indices[a.firstIndex + i] != m_shown.indices[b.firstIndex + i]) return false;
        return true;
    };
    // An item unchanged and still above everything unchanged that was below it keeps its
    // pixels; any other is redrawn where it was and where it is. Of two items that swapped
    // order, the later one in the new list is the one redrawn, which covers where they overlap.
    std::ptrdiff_t highestKept = -1;
    for (const Item& item : now) {
        auto it = indexOf.find(item.owner);
        if (it == indexOf.end() || paired[it->second]) {
            addDamage(areas, item.bounds);
            continue;
        }
        const size_t old = it->second;
        paired[old] = 1;
        if (static_cast<std::ptrdiff_t>(old) > highestKept && same(item, before[old])) {
            highestKept = static_cast<std::ptrdiff_t>(old);
            continue;
        }
        // Still in its place among the kept items, it keeps its pixels outside the wedge swept.
        if (static_cast<std::ptrdiff_t>(old) > highestKept && onlySweepMoved(item, before[old])) {
            highestKept = static_cast<std::ptrdiff_t>(old);
            addDamage(areas, sweptBetween(item, before[old]));
            continue;
        }
        addDamage(areas, item.bounds);
        addDamage(areas, before[old].bounds);
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!paired[i]) addDamage(areas, before[i].bounds);
    // An item that only a clean cut may clip (turned, stretched, a pie) is redrawn whole
    // wherever it is touched at all: in rectangles of their own, kept apart and drawn after the
    // others, so what those cut of it is painted over in full.
    std::vector<SDL_Rect> wholes;
    auto containedInWhole = [&](const SDL_Rect& b) {
        for (const SDL_Rect& w : wholes)
            if (contains(w, b)) return true;
        return false;
    };
    for (bool grew = true; grew && !areas.empty();) {
        grew = false;
        for (const Item& item : now) {
            if (item.cleanCut || empty(item.bounds) || containedInWhole(item.bounds)) continue;
            auto touches = [&](const SDL_Rect& a) { return overlaps(a, item.bounds); };
            if (std::any_of(areas.begin(), areas.end(), touches) ||
                std::any_of(wholes.begin(), wholes.end(), touches)) {
                addDamage(wholes, item.bounds, true);
                grew = true;
            }
        }
    }
    // What a whole one covers anyway is not drawn before it as well.
    std::erase_if(areas, [&](const SDL_Rect& a) { return containedInWhole(a); });
    areas.insert(areas.end(), wholes.begin(), wholes.end());
    return areas;
}

}  // namespace okey
