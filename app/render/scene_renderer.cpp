#include "app/render/scene_renderer.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "app/render/fill_shape.h"
#include "app/render/label_raster.h"
#include "app/render/software_blend.h"
#include "app/text/library_metrics.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/scene.h"
#include "platform/scene/selectable.h"

namespace okey {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

SDL_Color sdlColor(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether the picture hides what is behind it, and whether it is one colour throughout.
void examine(SDL_Surface* s, CachedTexture& look) {
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w == 0 || s->h == 0) return;
    const Uint32 alpha = s->format->Amask;
    const Uint32 first = *static_cast<const Uint32*>(s->pixels);
    look.opaque = look.uniform = true;
    for (int y = 0; y < s->h && (look.opaque || look.uniform); ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & alpha) != alpha) look.opaque = false;
            if (row[x] != first) look.uniform = false;
        }
    }
    Uint8 r, g, b, a;
    SDL_GetRGBA(first, s->format, &r, &g, &b, &a);
    look.uniformColor = Color::rgb255(r, g, b, a);
}

std::string colorKey(Color c) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b),
                  channel(c.a));
    return buf;
}

LineAlign lineAlign(TextAlign a) {
    int h = horizontalSide(a);
    return h < 0 ? LineAlign::Left : h > 0 ? LineAlign::Right : LineAlign::Center;
}

bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The whole pixels a set of points can reach, `margin` pixels wider on every side for the
// rounding of the drawing code.
SDL_Rect pixelBounds(const Vec2* points, int n, int margin) {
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

bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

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

float quantizedScale(float k) {
    if (!(k > 0)) return 0;
    // The tolerance keeps float noise (a quarter turn's cosine) from bumping 1.0 a step up.
    return std::exp2(std::ceil(std::log2(k) * 16 - 1e-3) / 16);
}

CachedTexture SceneRenderer::makeTexture(SDL_Surface* s) {
    CachedTexture made;
    if (!s) return made;
    examine(s, made);
    made.width = s->w;
    made.height = s->h;
    made.serial = ++m_lastSerial;
    if (made.uniform) {
        // One colour throughout is drawn as a fill: a single pixel says which.
        SDL_FreeSurface(s);
        s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return {};
        SDL_FillRect(
            s, nullptr,
            SDL_MapRGBA(s->format, channel(made.uniformColor.r), channel(made.uniformColor.g),
                        channel(made.uniformColor.b), channel(made.uniformColor.a)));
    }
    if (m_frame) {
        // Pixels the frame can read back for its own blend: streaming, in the frame's format,
        // converted straight into the texture (a palette first needs a picture of its own).
        SDL_Surface* direct = SDL_ISPIXELFORMAT_INDEXED(s->format->format)
                                  ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)
                                  : s;
        if (direct) {
            made.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, direct->w, direct->h);
            void* pixels = nullptr;
            int pitch = 0;
            if (made.texture && SDL_LockTexture(made.texture, nullptr, &pixels, &pitch) == 0) {
                const bool copied =
                    SDL_ConvertPixels(direct->w, direct->h, direct->format->format, direct->pixels,
                                      direct->pitch, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
                SDL_UnlockTexture(made.texture);
                if (!copied) {
                    SDL_DestroyTexture(made.texture);
                    made.texture = nullptr;
                }
            }
            if (direct != s) SDL_FreeSurface(direct);
        }
    } else {
        made.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    }
    SDL_FreeSurface(s);
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return made;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts,
                             std::filesystem::path assetDir, std::function<void()> artReady,
                             SDL_Surface* frame)
    : m_renderer(renderer),
      m_fonts(fonts),
      m_art(std::move(assetDir)),
      m_rasterizer(std::move(artReady)),
      m_frame(frame) {
    // A plain rectangle is a white pixel stretched and tinted, so it takes the same path as art.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xffffffff);
    m_white = makeTexture(s);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_software =
        SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SceneRenderer::~SceneRenderer() {
    m_textures.clear();
    if (m_white.texture) SDL_DestroyTexture(m_white.texture);
    if (m_frameTexture) SDL_DestroyTexture(m_frameTexture);
}

bool SceneRenderer::prepareTarget(int width, int height) {
    if (m_frame) return true;
    int tw = 0, th = 0;
    if (m_frameTexture && (SDL_QueryTexture(m_frameTexture, nullptr, nullptr, &tw, &th) != 0 ||
                           tw != width || th != height)) {
        SDL_DestroyTexture(m_frameTexture);
        m_frameTexture = nullptr;
    }
    if (!m_frameTexture) {
        m_wholeFrame = true;
        if (SDL_RenderTargetSupported(m_renderer))
            m_frameTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, width, height);
    }
    // Without a texture to keep it in, every frame is drawn whole.
    if (!m_frameTexture) return false;
    SDL_SetRenderTarget(m_renderer, m_frameTexture);
    return true;
}

long long SceneRenderer::draw(const Scene& scene) {
    SDL_SetRenderTarget(m_renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (w != m_outputWidth || h != m_outputHeight) m_wholeFrame = true;
    m_outputWidth = w;
    m_outputHeight = h;
    if (!prepareTarget(w, h)) m_wholeFrame = true;
    m_viewport = CanvasViewport::fit(w, h, Scene::kCanvasWidth, Scene::kCanvasHeight);
    m_textures.setNow(steadySeconds());

    // Nothing spills into the bars around the canvas.
    const SDL_Rect target{0, 0, w, h};
    const SDL_Rect canvas{static_cast<int>(std::floor(m_viewport.offset.x)),
                          static_cast<int>(std::floor(m_viewport.offset.y)),
                          static_cast<int>(std::ceil(Scene::kCanvasWidth * m_viewport.scale)),
                          static_cast<int>(std::ceil(Scene::kCanvasHeight * m_viewport.scale))};
    m_next.clear();
    m_shownIndex.clear();
    m_shownIndex.reserve(m_shown.items.size());
    for (size_t i = 0; i < m_shown.items.size(); ++i)
        m_shownIndex.emplace(m_shown.items[i].owner, i);
    m_clips.assign(1, intersection(canvas, target));
    listNode(scene.root(), Affine2{}, 1);

    std::vector<SDL_Rect> areas;
    if (m_wholeFrame)
        areas.push_back(target);
    else
        areas = damage();
    std::swap(m_shown, m_next);
    m_wholeFrame = false;
    askForArt();
    long long pixels = 0;
    m_clipSet = false;
    for (const SDL_Rect& area : areas) {
        const SDL_Rect cut = intersection(area, target);
        if (empty(cut)) continue;
        redraw(cut);
        pixels += static_cast<long long>(cut.w) * cut.h;
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (m_frameTexture) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        if (pixels > 0) {
            SDL_SetTextureBlendMode(m_frameTexture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(m_renderer, m_frameTexture, nullptr, nullptr);
        }
    }
    return pixels;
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
            a.indexCount != b.indexCount)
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

void SceneRenderer::setClip(const SDL_Rect& clip) {
    if (m_clipSet && sameRect(clip, m_currentClip)) return;
    m_clipSet = true;
    m_currentClip = clip;
    // A clip costs the software renderer on every copy; the whole target needs none.
    const bool whole = clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= m_outputWidth &&
                       clip.y + clip.h >= m_outputHeight;
    SDL_RenderSetClipRect(m_renderer, whole ? nullptr : &clip);
}

void SceneRenderer::redraw(const SDL_Rect& area) {
    setClip(area);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(m_renderer, &area);
    for (const Item& item : m_shown.items) {
        if (!overlaps(item.bounds, area)) continue;
        const SDL_Rect clip = intersection(item.clip, area);
        if (empty(clip)) continue;
        setClip(clip);
        issue(item, m_shown);
    }
}

void SceneRenderer::issue(const Item& item, const Frame& frame) {
    SDL_Texture* t = item.texture;
    if (t) {
        SDL_SetTextureColorMod(t, item.color.r, item.color.g, item.color.b);
        SDL_SetTextureAlphaMod(t, item.color.a);
        SDL_BlendMode current = SDL_BLENDMODE_BLEND;
        if (SDL_GetTextureBlendMode(t, &current) != 0 || current != item.blend)
            SDL_SetTextureBlendMode(t, item.blend);
        // Setting it flushes SDL's queue of draws whenever the texture is in it (the 106 tiles
        // share one), so only a real change is passed on.
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (SDL_GetTextureScaleMode(t, &mode) != 0 || mode != item.scale)
            SDL_SetTextureScaleMode(t, item.scale);
    }
    const SDL_Color c = item.color;
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    switch (item.kind) {
        case Item::Kind::Copy:
            if (item.stretched && stretchOnFrame(item)) break;
            if (m_frame && item.cleanCut && tinted && item.blend == SDL_BLENDMODE_BLEND) {
                // What SDL has queued goes first; then the same blend, done here.
                void* pixels = nullptr;
                int pitch = 0;
                SDL_RenderFlush(m_renderer);
                if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
                    blendTinted(m_frame, m_currentClip, static_cast<const std::uint32_t*>(pixels),
                                pitch, static_cast<int>(item.dst.w), static_cast<int>(item.dst.h),
                                static_cast<int>(item.dst.x), static_cast<int>(item.dst.y),
                                {c.r, c.g, c.b, c.a});
                    SDL_UnlockTexture(t);
                    break;
                }
            }
            SDL_RenderCopyF(m_renderer, t, nullptr, &item.dst);
            break;
        case Item::Kind::CopyEx:
            SDL_RenderCopyExF(m_renderer, t, nullptr, &item.dst, item.angle, nullptr, item.flip);
            break;
        case Item::Kind::Rect:
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, item.color.r, item.color.g, item.color.b,
                                   item.color.a);
            SDL_RenderFillRectF(m_renderer, &item.dst);
            break;
        case Item::Kind::Geometry:
            SDL_RenderGeometry(m_renderer, t, frame.vertices.data() + item.firstVertex,
                               static_cast<int>(item.vertexCount),
                               frame.indices.data() + item.firstIndex,
                               static_cast<int>(item.indexCount));
            break;
    }
}

bool SceneRenderer::stretchOnFrame(const Item& item) {
    int width = 0, height = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(item.texture, nullptr, nullptr, &width, &height) != 0) return false;
    // What SDL has queued goes first.
    SDL_RenderFlush(m_renderer);
    if (SDL_LockTexture(item.texture, nullptr, &pixels, &pitch) != 0) return false;
    const int left = static_cast<int>(std::floor(item.dst.x + 0.5f));
    const int top = static_cast<int>(std::floor(item.dst.y + 0.5f));
    const SDL_Rect into{left, top,
                        static_cast<int>(std::floor(item.dst.x + item.dst.w + 0.5f)) - left,
                        static_cast<int>(std::floor(item.dst.y + item.dst.h + 0.5f)) - top};
    const SDL_Color c = item.color;
    stretchTinted(m_frame, m_currentClip, static_cast<const std::uint32_t*>(pixels), pitch, width,
                  height, into, {c.r, c.g, c.b, c.a}, item.blend == SDL_BLENDMODE_BLEND);
    SDL_UnlockTexture(item.texture);
    return true;
}

SceneRenderer::Item& SceneRenderer::addItem(Item::Kind kind, SDL_Rect bounds) {
    Item& item = m_next.items.emplace_back();
    item.kind = kind;
    item.owner = reinterpret_cast<std::uintptr_t>(m_owner) * 2 + static_cast<unsigned>(m_part);
    item.clip = m_clips.back();
    item.bounds = intersection(bounds, item.clip);
    item.artWidth = m_artWidth;
    item.artHeight = m_artHeight;
    return item;
}

void SceneRenderer::listNode(const Node& node, const Affine2& parentWorld, float parentAlpha) {
    if (!node.active()) return;
    float alpha = parentAlpha;
    if (auto* g = node.get<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha();
    if (alpha <= 0) return;
    Affine2 world = node.localTransform().then(parentWorld);

    // A widget darkens its own picture while pressed and greys it while disabled.
    Color tint = selectableTint(node);
    m_owner = &node;
    m_part = 0;
    m_artWidth = m_artHeight = 0;
    if (auto* image = node.get<Image>(); image && image->enabled())
        listImage(*image, node, world, alpha, tint);
    m_owner = &node;
    m_part = 1;
    m_artWidth = m_artHeight = 0;
    if (auto* label = node.get<Label>(); label && label->enabled())
        listLabel(*label, node, world, alpha * tint.a);

    if (node.childCount() == 0) return;
    const bool clips = clipsChildren(node);
    if (clips) {
        Affine2 p = toPixels(world);
        Rect r = node.rect();
        Vec2 corners[] = {p.apply(r.min), p.apply(r.max), p.apply({r.min.x, r.max.y}),
                          p.apply({r.max.x, r.min.y})};
        SDL_Rect mine = pixelBounds(corners, 4, 0);
        SDL_Rect both = intersection(mine, m_clips.back());
        if (empty(both)) return;  // clipped to nothing
        m_clips.push_back(both);
    }
    for (const auto& child : node.children()) listNode(*child, world, alpha);
    if (clips) m_clips.pop_back();
}

Affine2 SceneRenderer::toPixels(const Affine2& world) const {
    const CanvasViewport& v = m_viewport;
    Affine2 canvasToPixels{v.scale,
                           0,
                           0,
                           -v.scale,
                           v.offset.x + v.canvasWidth / 2 * v.scale,
                           v.offset.y + v.canvasHeight / 2 * v.scale};
    return world.then(canvasToPixels);
}

float SceneRenderer::pixelsPerUnit(const Affine2& world) const {
    Affine2 p = toPixels(world);
    return std::max(length({p.a, p.b}), length({p.c, p.d}));
}

void SceneRenderer::listTexture(const CachedTexture& texture, const Quad& q, const Affine2& world,
                                Color tint) {
    Affine2 p = toPixels(world);
    Vec2 tl = p.apply({q.min.x, q.max.y});
    Vec2 tr = p.apply({q.max.x, q.max.y});
    Vec2 bl = p.apply({q.min.x, q.min.y});
    Vec2 br = p.apply({q.max.x, q.min.y});
    Vec2 across{tr.x - tl.x, tr.y - tl.y};
    Vec2 down{bl.x - tl.x, bl.y - tl.y};
    float w = length(across), h = length(down);
    if (w <= 0 || h <= 0) return;
    Vec2 centre{(tr.x + bl.x) / 2, (tr.y + bl.y) / 2};
    double angle = std::atan2(across.y, across.x) * 180 / M_PI;
    // Float noise would turn a quarter turn into 89.99997°, and miss SDL's fast path for it.
    if (std::abs(angle - std::round(angle)) < 1e-3) angle = std::round(angle);
    // In pixels (y down) an unmirrored rectangle turns clockwise from across to down.
    bool mirrored = across.x * down.y - across.y * down.x < 0;
    // Art drawn at the size it was rasterised is copied pixel for pixel (no filtering, and the
    // software renderer is several times faster); anything stretched or shrunk is filtered.
    const int tw = texture.width, th = texture.height;
    const bool exact = std::abs(tw - w) < 0.5f && std::abs(th - h) < 0.5f;
    if (exact) w = static_cast<float>(tw), h = static_cast<float>(th);
    const bool upright = angle == 0 && !mirrored;
    Vec2 corners[] = {tl, tr, bl, br};
    Item& item = addItem(upright ? Item::Kind::Copy : Item::Kind::CopyEx,
                         pixelBounds(corners, 4, upright ? 1 : 3));
    // The software frame stretches upright art with its own filter, which a clip does not
    // change; SDL's stretch, elsewhere, starts its steps at the clip's edge.
    item.stretched = upright && !exact && m_frame;
    item.cleanCut = upright && (exact || item.stretched);
    item.serial = texture.serial;
    item.texture = texture.texture;
    item.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
    item.angle = angle;
    item.flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    item.color = sdlColor(tint);
    // An opaque picture (the felt) is copied, not blended: the software renderer does that
    // several times faster.
    item.blend = item.color.a == 255 && angle == 0 && texture.opaque ? SDL_BLENDMODE_NONE
                                                                     : SDL_BLENDMODE_BLEND;
    // The software renderer turns a picture without filtering at the same cost.
    item.scale = exact && (angle == 0 || m_software) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

void SceneRenderer::listSolid(const Quad& q, const Affine2& world, Color tint) {
    Affine2 p = toPixels(world);
    SDL_Color c = sdlColor(tint);
    Vec2 corners[] = {p.apply({q.min.x, q.max.y}), p.apply(q.max), p.apply({q.max.x, q.min.y}),
                      p.apply(q.min)};
    bool upright = corners[0].y == corners[1].y && corners[0].x == corners[3].x;
    if (upright) {
        Item& item = addItem(Item::Kind::Rect, pixelBounds(corners, 4, 1));
        item.cleanCut = true;
        item.dst = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[3].y),
                    std::abs(corners[1].x - corners[0].x), std::abs(corners[3].y - corners[0].y)};
        item.color = c;
        return;
    }
    Item& item = addItem(Item::Kind::Geometry, pixelBounds(corners, 4, 2));
    item.color = c;
    item.firstVertex = static_cast<std::uint32_t>(m_next.vertices.size());
    item.vertexCount = 4;
    for (Vec2 v : corners) m_next.vertices.push_back({{v.x, v.y}, c, {0, 0}});
    item.firstIndex = static_cast<std::uint32_t>(m_next.indices.size());
    item.indexCount = 6;
    for (int i : {0, 1, 2, 0, 2, 3}) m_next.indices.push_back(i);
}

void SceneRenderer::listFilled(const CachedTexture* texture, const Image& image, const Quad& q,
                               const Affine2& world, Color tint) {
    std::vector<Vec2> shape = fillShape({q.min, q.max}, image.fillMethod(), image.fillOrigin(),
                                        image.fillClockwise(), image.fillAmount());
    if (shape.size() < 3) return;
    Affine2 p = toPixels(world);
    SDL_Color c = sdlColor(tint);
    float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
    std::vector<Vec2> pixels;
    pixels.reserve(shape.size());
    for (Vec2 local : shape) pixels.push_back(p.apply(local));
    Item& item = addItem(Item::Kind::Geometry,
                         pixelBounds(pixels.data(), static_cast<int>(pixels.size()), 2));
    if (texture) {
        // The tint goes in the vertices; art at its drawn size is sampled without filtering.
        item.texture = texture->texture;
        item.serial = texture->serial;
        item.color = {255, 255, 255, 255};
        const float pw = length(p.applyVector({w, 0})), ph = length(p.applyVector({0, h}));
        const bool exact =
            std::abs(texture->width - pw) < 0.5f && std::abs(texture->height - ph) < 0.5f;
        item.scale = exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    }
    item.firstVertex = static_cast<std::uint32_t>(m_next.vertices.size());
    item.vertexCount = static_cast<std::uint32_t>(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        Vec2 local = shape[i];
        m_next.vertices.push_back(
            {{pixels[i].x, pixels[i].y}, c, {(local.x - q.min.x) / w, (q.max.y - local.y) / h}});
    }
    item.firstIndex = static_cast<std::uint32_t>(m_next.indices.size());
    for (int i = 1; i + 1 < static_cast<int>(shape.size()); ++i)
        for (int k : {0, i, i + 1}) m_next.indices.push_back(k);
    item.indexCount = static_cast<std::uint32_t>(m_next.indices.size()) - item.firstIndex;
}

CachedTexture SceneRenderer::imageTexture(const Image& image, const Affine2& world, Vec2 size) {
    if (const auto& picture = image.picture()) {
        char key[48];
        std::snprintf(key, sizeof key, "picture:%p", static_cast<const void*>(picture.get()));
        // An address can come back for a later picture; the weak owner tells them apart.
        auto& owner = m_pictureOwners[key];
        if (auto t = m_textures.find(key); t && owner.lock() == picture) return *t;
        owner = picture;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, picture->width, picture->height, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
        if (!s) return {};
        if (picture->rgba.size() >= size_t(picture->width) * picture->height * 4)
            for (int y = 0; y < picture->height; ++y)
                std::copy_n(picture->rgba.data() + size_t(y) * picture->width * 4,
                            picture->width * 4, static_cast<Uint8*>(s->pixels) + y * s->pitch);
        CachedTexture t = makeTexture(s);
        m_textures.put(key, t);
        return t;
    }
    const std::string& sprite = image.sprite();
    if (sprite.empty()) {
        CachedTexture white = m_white;
        white.uniform = true;
        white.uniformColor = {1, 1, 1, 1};
        return white;
    }
    const ArtSource& source = m_art.source(sprite);
    if (!source.bytes) return {};
    const std::uintptr_t owner =
        reinterpret_cast<std::uintptr_t>(m_owner) * 2 + static_cast<unsigned>(m_part);
    int pw = 0, ph = 0;
    std::string key = "png:" + sprite;
    if (source.svg) {
        // Vector art is made at the size it is drawn, so it is copied pixel for pixel. While its
        // size changes from frame to frame (a pulse, a panel growing in) it is made at sizes
        // rounded up to steps of about 4 % and stretched, rather than made anew every frame.
        // Soft art may be made below that and stretched (the image's resolution).
        const float share = image.resolution();
        Affine2 p = toPixels(world);
        pw =
            std::clamp(static_cast<int>(std::lround(size.x * length({p.a, p.b}) * share)), 1, 4096);
        ph =
            std::clamp(static_cast<int>(std::lround(size.y * length({p.c, p.d}) * share)), 1, 4096);
        m_artWidth = pw;
        m_artHeight = ph;
        if (auto it = m_shownIndex.find(owner); it != m_shownIndex.end()) {
            const Item& before = m_shown.items[it->second];
            if (before.artWidth != 0 && (before.artWidth != pw || before.artHeight != ph)) {
                const float k = quantizedScale(pixelsPerUnit(world)) * share;
                pw = std::clamp(static_cast<int>(std::ceil(size.x * k)), 1, 4096);
                ph = std::clamp(static_cast<int>(std::ceil(size.y * k)), 1, 4096);
            }
        }
        key = "svg:" + sprite + ":" + std::to_string(pw) + "x" + std::to_string(ph);
    }
    if (auto t = m_textures.find(key)) return *t;
    m_artWanted.push_back({key, source, pw, ph, std::to_string(owner), sprite});
    // Meanwhile the picture made for another size stands in, stretched.
    if (auto latest = m_latestOfSprite.find(sprite); latest != m_latestOfSprite.end())
        if (auto t = m_textures.find(latest->second)) return *t;
    return {};
}

void SceneRenderer::askForArt() {
    if (m_artWanted.empty()) return;
    // A screen that came asks for its art in its first frame: what the last one showed beyond
    // the spare allowance goes before the new pictures are made beside it.
    trimTextures(kKeepTexturesSeconds);
    for (ArtWanted& w : m_artWanted) {
        // A node's newer size takes the place of its older one still waiting; other nodes
        // showing the same art at other sizes keep theirs.
        std::string superseded;
        m_rasterizer.request(w.key, std::move(w.source), w.width, w.height, w.owner, &superseded);
        if (!superseded.empty()) m_spriteOfRequest.erase(superseded);
        m_spriteOfRequest.emplace(std::move(w.key), std::move(w.sprite));
    }
    m_artWanted.clear();
}

bool SceneRenderer::takeFinishedArt() {
    std::vector<ArtRasterizer::Result> done = m_rasterizer.collect();
    for (ArtRasterizer::Result& r : done) {
        CachedTexture made = makeTexture(r.surface);
        m_textures.put(r.key, made);
        if (auto it = m_spriteOfRequest.find(r.key); it != m_spriteOfRequest.end()) {
            if (made.texture) m_latestOfSprite[it->second] = r.key;
            m_spriteOfRequest.erase(it);
        }
    }
    // New pictures may push out those of the screen that went.
    if (!done.empty()) trimTextures(kKeepTexturesSeconds);
    // The workers' big scratch buffers were freed into their own malloc arenas, which glibc keeps
    // from the system; once a burst of art is done they are handed back.
    if (!done.empty() && m_rasterizer.pending() == 0) malloc_trim(0);
    return !done.empty();
}

bool SceneRenderer::finishArt(double timeoutSeconds) {
    // The workers make only so much before it is collected: textures are made on the way.
    const double end = steadySeconds() + timeoutSeconds;
    while (true) {
        const bool all = m_rasterizer.waitAll(std::max(0.0, end - steadySeconds()));
        takeFinishedArt();
        if (all || steadySeconds() >= end) return all;
    }
}

void SceneRenderer::trimTextures(double keepSeconds) {
    const double at = steadySeconds();
    std::unordered_set<std::uint64_t> shown;
    for (const Item& item : m_shown.items)
        if (item.serial) shown.insert(item.serial);
    bool freed = false;
    m_textures.sweep(
        at, keepSeconds, kSpareTextureBytes,
        [&](std::uint64_t serial) { return shown.contains(serial); },
        [&](const std::string& key) {
            freed = true;
            m_pictureOwners.erase(key);
            for (auto it = m_latestOfSprite.begin(); it != m_latestOfSprite.end();)
                it = it->second == key ? m_latestOfSprite.erase(it) : std::next(it);
        });
    if (freed) malloc_trim(0);
}

void SceneRenderer::listImage(const Image& image, const Node& node, const Affine2& world,
                              float alpha, Color state) {
    Color c = image.color();
    Color tint{c.r * state.r, c.g * state.g, c.b * state.b, c.a * state.a * alpha};
    if (tint.a <= 0) return;
    Rect r = node.rect();
    if (r.width() <= 0 || r.height() <= 0) return;
    CachedTexture look = imageTexture(image, world, {r.width(), r.height()});
    if (!look.texture) return;
    Quad q{r.min, r.max};
    if (image.preserveAspect() && !look.uniform) {
        int tw = look.width, th = look.height;
        if (tw > 0 && th > 0) {
            float aspect = static_cast<float>(tw) / th;
            float w = r.width(), h = r.height();
            if (w / h > aspect)
                w = h * aspect;
            else
                h = w / aspect;
            Vec2 c{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
            q = {{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}};
        }
    }
    bool whole = image.fillMethod() == FillMethod::None || image.fillAmount() >= 1;
    if (look.uniform) {
        // One colour throughout (a plain panel, a dimming overlay) is drawn as a shape: filling
        // is far cheaper than blending a picture in the software renderer, and it also keeps a
        // stretched 1-pixel texture from getting lost under a clip rectangle.
        Color u = look.uniformColor;
        tint = {tint.r * u.r, tint.g * u.g, tint.b * u.b, tint.a * u.a};
        if (whole)
            listSolid(q, world, tint);
        else
            listFilled(nullptr, image, q, world, tint);
    } else if (whole) {
        listTexture(look, q, world, tint);
    } else {
        listFilled(&look, image, q, world, tint);
    }
}

void SceneRenderer::listLabel(const Label& label, const Node& node, const Affine2& world,
                              float alpha) {
    if (label.text().empty() || alpha * label.color().a <= 0) return;
    Rect r = node.rect();
    float k = quantizedScale(pixelsPerUnit(world));
    if (k <= 0) return;
    float wrapWidth = label.wrap() ? r.width() : 0;
    LineAlign align = lineAlign(label.alignment());

    char num[64];
    std::snprintf(num, sizeof num, "|%g|%g|%g|%d%d%d|", label.fontSize(), wrapWidth, k,
                  label.bold(), label.richText(), static_cast<int>(align));
    std::string key = "text:" + colorKey(label.color()) + num + label.text();
    CachedTexture cached;
    if (auto found = m_textures.find(key)) {
        cached = *found;
    } else {
        LibraryMetrics metrics(m_fonts);
        TextBlock block = layoutText(label.runs(), wrapWidth, metrics);
        cached = makeTexture(rasterizeTextBlock(block, align, k, m_fonts));
        cached.unitSize = {block.width, block.height};
        m_textures.put(key, cached);
    }
    if (!cached.texture) return;
    float bw = cached.unitSize.x, bh = cached.unitSize.y;
    int h = horizontalSide(label.alignment()), v = verticalSide(label.alignment());
    float left = r.min.x + (r.width() - bw) * (h + 1) / 2;
    float top = r.max.y - (r.height() - bh) * (1 - v) / 2;
    // The texture is whole pixels; drawn at exactly its size the glyphs are copied, not resampled.
    float drawnScale = pixelsPerUnit(world);
    float tw = cached.width / drawnScale, th = cached.height / drawnScale;
    Quad q{{left, top - th}, {left + tw, top}};
    if (cached.uniform) {
        // A block of one colour throughout (blank) keeps only that colour.
        Color u = cached.uniformColor;
        if (u.a > 0) listSolid(q, world, {u.r, u.g, u.b, u.a * alpha});
        return;
    }
    listTexture(cached, q, world, {1, 1, 1, alpha});
}

}  // namespace okey
