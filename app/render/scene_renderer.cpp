/*
 * Each draw turns the node tree into a flat list of items, compares it with the list of the
 * previous draw and repaints the rectangles that differ. listNode passes transform and alpha down
 * as arguments, while the clip stack, owner, part and art size sit in members that addItem stamps
 * on each item. The order in draw matters: viewport and base clip come before listing, and damage
 * runs before the lists are swapped.
 */
#include "app/render/scene_renderer.h"

#include <SDL.h>

#include <cmath>

#include "app/render/render_pieces.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/scene.h"
#include "platform/scene/selectable.h"

namespace okey {

using namespace render;

// Steps are sixteenths of a doubling: 1.5 has log2 0.585, times 16 is 9.36, rounded up to 10,
// giving 2^(10/16), about 1.54.
float quantizedScale(float k) {
    // Written as a negation so that NaN also ends up as 0.
    if (!(k > 0)) return 0;
    // The tolerance keeps float noise (a quarter turn's cosine) from bumping 1.0 a step up.
    return std::exp2(std::ceil(std::log2(k) * 16 - 1e-3) / 16);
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
    // makeTexture takes the surface over, so it is not freed here.
    m_white = makeTexture(s);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_software =
        SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// The renderer is borrowed and must outlive this object: destroying it frees its textures too, and
// the handles here would then be dead.
SceneRenderer::~SceneRenderer() {
    m_textures.clear();
    if (m_white.texture) SDL_DestroyTexture(m_white.texture);
    if (m_frameTexture) SDL_DestroyTexture(m_frameTexture);
}

long long SceneRenderer::draw(const Scene& scene) {
    // With a texture bound, SDL would report that texture's size instead of the output's.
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
    // Positions refer to m_shown as it is before the swap; if an owner has several items, emplace
    // keeps the first.
    m_shownIndex.clear();
    m_shownIndex.reserve(m_shown.items.size());
    for (size_t i = 0; i < m_shown.items.size(); ++i)
        m_shownIndex.emplace(m_shown.items[i].owner, i);
    // The bottom entry stays for the whole listing, so addItem can read back() without a check.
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
    // The previous draw ended by clearing the renderer's clip, so the remembered one no longer
    // holds.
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
        // With nothing redrawn the output is left untouched; otherwise the whole kept frame is
        // copied, unblended, so its alpha does not mix with old pixels.
        if (pixels > 0) {
            SDL_SetTextureBlendMode(m_frameTexture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(m_renderer, m_frameTexture, nullptr, nullptr);
        }
    }
    return pixels;
}

// The reference is good only until the next addItem, which may move the vector's storage.
SceneRenderer::Item& SceneRenderer::addItem(Item::Kind kind, SDL_Rect bounds) {
    Item& item = m_next.items.emplace_back();
    item.kind = kind;
    // Part is 0 for the image and 1 for the label, so a node at 0x1000 yields keys 0x2000 and
    // 0x2001.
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
    // Cleared again so the image's art size is not stamped on the label's items.
    m_artWidth = m_artHeight = 0;
    if (auto* label = node.get<Label>(); label && label->enabled())
        listLabel(*label, node, world, alpha * tint.a);

    if (node.childCount() == 0) return;
    // The node's own image and label are already listed, so its mask cuts only its descendants.
    const bool clips = clipsChildren(node);
    if (clips) {
        Affine2 p = toPixels(world);
        Rect r = node.rect();
        Vec2 corners[] = {p.apply(r.min), p.apply(r.max), p.apply({r.min.x, r.max.y}),
                          p.apply({r.max.x, r.min.y})};
        SDL_Rect mine = pixelBounds(corners, 4, 0);
        SDL_Rect both = intersection(mine, m_clips.back());
        // Returning before the push keeps the clip stack balanced.
        if (empty(both)) return;  // clipped to nothing
        m_clips.push_back(both);
    }
    // Children inherit the group alpha but not the tint, which belongs to this node alone.
    for (const auto& child : node.children()) listNode(*child, world, alpha);
    if (clips) m_clips.pop_back();
}

// World origin is the canvas centre with y up. For a 1000 by 600 canvas at scale 2 and offset (10,
// 0), world (100, 50) lands on pixel (1210, 500).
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

}  // namespace okey
