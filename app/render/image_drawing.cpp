#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/render/fill_shape.h"
#include "app/render/render_pieces.h"
#include "app/render/scene_renderer.h"
#include "platform/scene/image.h"
#include "platform/scene/node.h"

namespace okey {

using namespace render;

namespace {

// A fill's amount rounded to where its moving edge lands on whole pixels of the drawn size: a
// countdown ring creeps well under a pixel a frame, and a frame that would move it by less than
// one draws nothing new.
float fillInWholePixels(FillMethod method, float amount, float pixelWidth, float pixelHeight) {
    if (!(amount > 0) || amount >= 1) return amount;
    // The edge of a pie runs round the rectangle's border, a bar's across its length.
    const float steps = method == FillMethod::Radial360    ? 2 * (pixelWidth + pixelHeight)
                        : method == FillMethod::Horizontal ? pixelWidth
                                                           : pixelHeight;
    if (!(steps >= 2)) return amount;
    const float rounded = std::round(amount * steps) / steps;
    // Never all or nothing by rounding: a sliver still shows and a last sliver still lacks.
    return std::clamp(rounded, 1 / steps, 1 - 1 / steps);
}

}  // namespace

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
    } else if (look.bandTile == 0) {  // a banded stand-in holds too little for a fill
        listFilled(&look, image, q, world, tint);
    }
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
    const bool banded = texture.bandTile > 0;
    item.stretched = upright && !exact && m_frame && !banded;
    item.cleanCut = upright && (exact || item.stretched);
    if (banded) {
        item.fullWidth = tw;
        item.bandStart = texture.bandStart;
        item.bandEnd = texture.bandEnd;
        item.bandTile = texture.bandTile;
    }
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
    Affine2 p = toPixels(world);
    float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
    const float amount =
        fillInWholePixels(image.fillMethod(), image.fillAmount(), length(p.applyVector({w, 0})),
                          length(p.applyVector({0, h})));
    if (texture && listPie(*texture, image, q, world, tint, amount)) return;
    std::vector<Vec2> shape = fillShape({q.min, q.max}, image.fillMethod(), image.fillOrigin(),
                                        image.fillClockwise(), amount);
    if (shape.size() < 3) return;
    SDL_Color c = sdlColor(tint);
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

bool SceneRenderer::listPie(const CachedTexture& texture, const Image& image, const Quad& q,
                            const Affine2& world, Color tint, float amount) {
    if (!m_frame || image.fillMethod() != FillMethod::Radial360 || !(amount > 0) || amount >= 1)
        return false;
    const Affine2 p = toPixels(world);
    // Upright and unmirrored: local x runs right, local y up the screen.
    if (p.b != 0 || p.c != 0 || !(p.a > 0) || !(p.d < 0)) return false;
    const float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
    const float pw = w * p.a, ph = -h * p.d;
    if (std::abs(texture.width - pw) >= 0.5f || std::abs(texture.height - ph) >= 0.5f) return false;
    const Vec2 tl = p.apply({q.min.x, q.max.y});
    const Vec2 corners[] = {tl, {tl.x + pw, tl.y + ph}};
    Item& item = addItem(Item::Kind::Pie, pixelBounds(corners, 2, 1));
    item.cleanCut = true;
    item.serial = texture.serial;
    item.texture = texture.texture;
    item.dst = {tl.x, tl.y, static_cast<float>(texture.width), static_cast<float>(texture.height)};
    item.color = sdlColor(tint);
    const float startAngles[] = {-90, 0, 90, 180};  // bottom, right, top, left
    item.pie.start = startAngles[std::clamp(image.fillOrigin(), 0, 3)];
    item.pie.direction = image.fillClockwise() ? -1.f : 1.f;
    item.pie.sweep = 360 * amount;
    item.pie.unitsPerPixel = {1 / p.a, -1 / p.d};
    return true;
}

}  // namespace okey
