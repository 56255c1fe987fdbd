#include "app/render/scene_renderer.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/render/fill_shape.h"
#include "app/render/label_raster.h"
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

}  // namespace

CachedTexture SceneRenderer::makeTexture(SDL_Surface* s) {
    CachedTexture made;
    if (!s) return made;
    examine(s, made);
    made.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    made.width = s->w;
    made.height = s->h;
    SDL_FreeSurface(s);
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return made;
}

float quantizedScale(float k) {
    if (!(k > 0)) return 0;
    // The tolerance keeps float noise (a quarter turn's cosine) from bumping 1.0 a step up.
    return std::exp2(std::ceil(std::log2(k) * 16 - 1e-3) / 16);
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontLibrary& fonts,
                             std::filesystem::path assetDir, std::function<void()> artReady)
    : m_renderer(renderer),
      m_fonts(fonts),
      m_art(std::move(assetDir)),
      m_rasterizer(std::move(artReady)) {
    // A plain rectangle is a white pixel stretched and tinted, so it takes the same path as art.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xffffffff);
    m_white = makeTexture(s).texture;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_software =
        SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SceneRenderer::~SceneRenderer() {
    m_textures.clear();
    if (m_white) SDL_DestroyTexture(m_white);
}

void SceneRenderer::draw(const Scene& scene) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    m_viewport = CanvasViewport::fit(w, h, Scene::kCanvasWidth, Scene::kCanvasHeight);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);

    // Nothing spills into the bars around the canvas.
    m_clips.clear();
    SDL_Rect canvas{static_cast<int>(std::floor(m_viewport.offset.x)),
                    static_cast<int>(std::floor(m_viewport.offset.y)),
                    static_cast<int>(std::ceil(Scene::kCanvasWidth * m_viewport.scale)),
                    static_cast<int>(std::ceil(Scene::kCanvasHeight * m_viewport.scale))};
    m_clips.push_back(canvas);
    // A clip costs the software renderer on every copy; with no bars there is nothing to cut.
    bool bars = canvas.x > 0 || canvas.y > 0 || canvas.w < w || canvas.h < h;
    if (bars) SDL_RenderSetClipRect(m_renderer, &canvas);

    drawNode(scene.root(), Affine2{}, 1);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_textures.endFrame();
}

void SceneRenderer::drawNode(const Node& node, const Affine2& parentWorld, float parentAlpha) {
    if (!node.active()) return;
    float alpha = parentAlpha;
    if (auto* g = node.get<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha();
    if (alpha <= 0) return;
    Affine2 world = node.localTransform().then(parentWorld);

    // A widget darkens its own picture while pressed and greys it while disabled.
    Color tint = selectableTint(node);
    if (auto* image = node.get<Image>(); image && image->enabled())
        drawImage(*image, node, world, alpha, tint);
    if (auto* label = node.get<Label>(); label && label->enabled())
        drawLabel(*label, node, world, alpha * tint.a);

    if (node.childCount() == 0) return;
    bool clipped = clipsChildren(node) && pushClip(node, world);
    if (!clipped && clipsChildren(node)) return;  // clipped to nothing
    for (const auto& child : node.children()) drawNode(*child, world, alpha);
    if (clipped) popClip();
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

void SceneRenderer::drawTexture(SDL_Texture* texture, const Quad& q, const Affine2& world,
                                Color tint, bool opaque) {
    Affine2 p = toPixels(world);
    Vec2 tl = p.apply({q.min.x, q.max.y});
    Vec2 tr = p.apply({q.max.x, q.max.y});
    Vec2 bl = p.apply({q.min.x, q.min.y});
    Vec2 across{tr.x - tl.x, tr.y - tl.y};
    Vec2 down{bl.x - tl.x, bl.y - tl.y};
    float w = length(across), h = length(down);
    if (w <= 0 || h <= 0) return;
    Vec2 centre{(tr.x + bl.x) / 2, (tr.y + bl.y) / 2};
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    double angle = std::atan2(across.y, across.x) * 180 / M_PI;
    // Float noise would turn a quarter turn into 89.99997°, and miss SDL's fast path for it.
    if (std::abs(angle - std::round(angle)) < 1e-3) angle = std::round(angle);
    // In pixels (y down) an unmirrored rectangle turns clockwise from across to down.
    bool mirrored = across.x * down.y - across.y * down.x < 0;
    SDL_Color c = sdlColor(tint);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // An opaque picture (the felt) is copied, not blended: the software renderer does that
    // several times faster, and every frame starts with the full-screen felt.
    SDL_BlendMode blend =
        c.a == 255 && angle == 0 && opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_BlendMode currentBlend = SDL_BLENDMODE_BLEND;
    if (SDL_GetTextureBlendMode(texture, &currentBlend) != 0 || currentBlend != blend)
        SDL_SetTextureBlendMode(texture, blend);
    // Art drawn at the size it was rasterised needs no filtering, and the software renderer is
    // several times faster without; anything stretched or shrunk is filtered.
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    bool exact = std::abs(tw - w) < 0.5f && std::abs(th - h) < 0.5f;
    SDL_ScaleMode mode =
        exact && (angle == 0 || m_software) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    // Setting it flushes SDL's queue of draws whenever the texture is in it (the 106 tiles share
    // one), so only a real change is passed on.
    SDL_ScaleMode current = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != mode)
        SDL_SetTextureScaleMode(texture, mode);
    if (angle == 0 && !mirrored)
        SDL_RenderCopyF(m_renderer, texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(m_renderer, texture, nullptr, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void SceneRenderer::drawSolid(const Quad& q, const Affine2& world, Color tint) {
    Affine2 p = toPixels(world);
    SDL_Color c = sdlColor(tint);
    Vec2 corners[] = {p.apply({q.min.x, q.max.y}), p.apply(q.max), p.apply({q.max.x, q.min.y}),
                      p.apply(q.min)};
    bool upright = corners[0].y == corners[1].y && corners[0].x == corners[3].x;
    if (upright) {
        SDL_FRect r{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[3].y),
                    std::abs(corners[1].x - corners[0].x), std::abs(corners[3].y - corners[0].y)};
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &r);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, {0, 0}};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, nullptr, v, 4, indices, 6);
}

void SceneRenderer::drawFilled(SDL_Texture* texture, const Image& image, const Quad& q,
                               const Affine2& world, Color tint) {
    std::vector<Vec2> shape = fillShape({q.min, q.max}, image.fillMethod(), image.fillOrigin(),
                                        image.fillClockwise(), image.fillAmount());
    if (shape.size() < 3) return;
    Affine2 p = toPixels(world);
    SDL_Color c = sdlColor(tint);
    float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
    std::vector<SDL_Vertex> v;
    for (Vec2 local : shape) {
        Vec2 px = p.apply(local);
        v.push_back({{px.x, px.y}, c, {(local.x - q.min.x) / w, (q.max.y - local.y) / h}});
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i)
        for (int k : {0, i, i + 1}) indices.push_back(k);
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(m_renderer, texture, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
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
    if (sprite.empty()) return {m_white, 1, 1, {}, true, true, {1, 1, 1, 1}};
    const ArtSource& source = m_art.source(sprite);
    if (!source.bytes) return {};
    int pw = 0, ph = 0;
    std::string key = "png:" + sprite;
    if (source.svg) {
        float k = quantizedScale(pixelsPerUnit(world));
        pw = std::clamp(static_cast<int>(std::ceil(size.x * k)), 1, 4096);
        ph = std::clamp(static_cast<int>(std::ceil(size.y * k)), 1, 4096);
        key = "svg:" + sprite + ":" + std::to_string(pw) + "x" + std::to_string(ph);
    }
    if (auto t = m_textures.find(key)) return *t;
    m_spriteOfRequest.emplace(key, sprite);
    m_rasterizer.request(key, source, pw, ph);
    // Meanwhile the picture made for another size stands in, stretched.
    if (auto latest = m_latestOfSprite.find(sprite); latest != m_latestOfSprite.end())
        if (auto t = m_textures.find(latest->second)) return *t;
    return {};
}

bool SceneRenderer::takeFinishedArt() {
    std::vector<ArtRasterizer::Result> done = m_rasterizer.collect();
    for (ArtRasterizer::Result& r : done) {
        CachedTexture made = makeTexture(r.surface);
        SDL_Texture* t = made.texture;
        m_textures.put(r.key, made);
        if (auto it = m_spriteOfRequest.find(r.key); it != m_spriteOfRequest.end()) {
            if (t) m_latestOfSprite[it->second] = r.key;
            m_spriteOfRequest.erase(it);
        }
    }
    // The workers' big scratch buffers were freed into their own malloc arenas, which glibc keeps
    // from the system; once a burst of art is done they are handed back.
    if (!done.empty() && m_rasterizer.pending() == 0) malloc_trim(0);
    return !done.empty();
}

bool SceneRenderer::finishArt(double timeoutSeconds) {
    bool all = m_rasterizer.waitAll(timeoutSeconds);
    takeFinishedArt();
    return all;
}

void SceneRenderer::drawImage(const Image& image, const Node& node, const Affine2& world,
                              float alpha, Color state) {
    Color c = image.color();
    Color tint{c.r * state.r, c.g * state.g, c.b * state.b, c.a * state.a * alpha};
    if (tint.a <= 0) return;
    Rect r = node.rect();
    if (r.width() <= 0 || r.height() <= 0) return;
    CachedTexture look = imageTexture(image, world, {r.width(), r.height()});
    SDL_Texture* t = look.texture;
    if (!t) return;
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
            drawSolid(q, world, tint);
        else
            drawFilled(nullptr, image, q, world, tint);
    } else if (whole) {
        drawTexture(t, q, world, tint, look.opaque);
    } else {
        drawFilled(t, image, q, world, tint);
    }
}

void SceneRenderer::drawLabel(const Label& label, const Node& node, const Affine2& world,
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
        cached.uniform = false;  // a blank block is no panel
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
    drawTexture(cached.texture, {{left, top - th}, {left + tw, top}}, world, {1, 1, 1, alpha},
                false);
}

bool SceneRenderer::pushClip(const Node& node, const Affine2& world) {
    Affine2 p = toPixels(world);
    Rect r = node.rect();
    Vec2 corners[] = {p.apply(r.min), p.apply(r.max), p.apply({r.min.x, r.max.y}),
                      p.apply({r.max.x, r.min.y})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    SDL_Rect mine{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                  static_cast<int>(std::ceil(x1) - std::floor(x0)),
                  static_cast<int>(std::ceil(y1) - std::floor(y0))};
    SDL_Rect both{};
    if (!SDL_IntersectRect(&mine, &m_clips.back(), &both)) return false;
    m_clips.push_back(both);
    SDL_RenderSetClipRect(m_renderer, &both);
    return true;
}

void SceneRenderer::popClip() {
    m_clips.pop_back();
    const SDL_Rect& outer = m_clips.back();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    bool whole =
        m_clips.size() == 1 && outer.x <= 0 && outer.y <= 0 && outer.w >= w && outer.h >= h;
    SDL_RenderSetClipRect(m_renderer, whole ? nullptr : &outer);
}

}  // namespace okey
